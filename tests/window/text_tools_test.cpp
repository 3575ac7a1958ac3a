// Card length in user-perceived characters and the web addresses the
// contact screen is allowed to open.
#include <gtest/gtest.h>

#include "text_tools.h"

using vurnal::window::grapheme_count;
using vurnal::window::is_web_address;

TEST(TextTools, CountsGraphemes) {
    EXPECT_EQ(grapheme_count(QString()), 0);
    EXPECT_EQ(grapheme_count(QStringLiteral("0123456789")), 10);
    // "e" with a combining acute accent is one character.
    EXPECT_EQ(grapheme_count(QString::fromUtf8("e\xCC\x81" "123456789")), 10);
    EXPECT_EQ(grapheme_count(QString::fromUtf8("\xF0\x9F\x98\x80")), 1);
}

TEST(TextTools, OpensOnlyWebAddresses) {
    struct Case { const char* text; bool ok; };
    const Case cases[] = {
        {"https://example.com", true},    {"http://example.com/kontakt", true},
        {"HTTPS://EXAMPLE.COM", true},    {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},   {"example.com", false},
        {"", false},                      {"https://", false},
        {"ftp://example.com", false},     {"mailto:biuro@example.com", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_web_address(QString::fromUtf8(c.text)), c.ok) << c.text;
}
