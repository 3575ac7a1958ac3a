// The list lines' shortening and the name fields' character filter.
#include "text_tools.h"

#include <gtest/gtest.h>

using vurnal::window::name_char_filter;
using vurnal::window::text_ellipsis_28;

namespace {

QString repeat(const char* utf8, int n) { return QString::fromUtf8(utf8).repeated(n); }

// Length is counted in code points: 29 characters become 27 plus the ellipsis, 28 in all. Thirty
// astral characters, two UTF-16 units each, become 27 of them plus the ellipsis, which is 55 units
// but 28 characters.
TEST(TextEllipsis, CountsCharactersNotBytesOrUnits) {
    const QString ell = QString(QChar(0x2026));
    struct Case {
        const char* name;
        QString in, out;
    } cases[] = {
        {"empty", "", ""},
        {"28 kept whole", repeat("a", 28), repeat("a", 28)},
        {"29 cut to 27 and the ellipsis", repeat("a", 29), repeat("a", 27) + ell},
        {"28 Polish letters kept", repeat("ż", 28), repeat("ż", 28)},
        {"29 Polish letters cut the same way", repeat("ż", 29), repeat("ż", 27) + ell},
        // A character outside the basic plane is one character, never split.
        {"astral characters", repeat("\xF0\x9F\x98\x80", 30), repeat("\xF0\x9F\x98\x80", 27) + ell},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text_ellipsis_28(c.in), c.out) << c.name;
        // toUcs4 yields one element per code point, so the bound holds on characters, not UTF-16
        // units.
        EXPECT_LE(text_ellipsis_28(c.in).toUcs4().size(), 28) << c.name;
    }
}

TEST(NameFilter, KeepsLettersDigitsSpaceHyphenAndFullStop) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"O'Brien-Kowalski, Jr. 2", "OBrien-Kowalski Jr. 2"},
        {"Zażółć Gęślą Jaźń", "Zażółć Gęślą Jaźń"},
        {"a\tb\nc_d;e@f\"g", "abcdefg"},
        {"Ωmega Ковальский ١٢", "Ωmega Ковальский ١٢"},
        {"😀 smile", " smile"},
    };
    // Apostrophe, comma, tab, newline, underscore, semicolon, at sign, quote and the emoji are
    // dropped. Letters and digits of any script, including the Arabic-Indic digits, stay, as does
    // the space after the emoji.
    for (const auto& c : cases) EXPECT_EQ(name_char_filter(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

}  // namespace
