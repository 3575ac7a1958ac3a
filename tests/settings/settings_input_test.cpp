// What the settings fields make of a text: numbers, integer settings, the
// working-day text and PDF margins.
#include "settings_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vurnal::settings_page {
namespace {

// The whole text must be a decimal float: signs, a fraction without leading or trailing digits,
// exponents and the inf and Infinity names are accepted. 1e400 overflows to inf and 1e-400
// underflows to 0. Surrounding spaces, hex, a decimal comma, a bare sign or exponent, and
// fullwidth digits give nothing.
TEST(SettingsInput, ReadsDecimalNumbersAndNothingElse) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    for (const Case& c : std::initializer_list<Case>{
             {"0", 0}, {"05", 5}, {"+7", 7}, {"-1", -1}, {"12.7", 12.7}, {".5", 0.5}, {"5.", 5},
             {"1e3", 1000}, {"2E-1", 0.2}, {"inf", inf}, {"-Infinity", -inf}, {"1e400", inf}, {"1e-400", 0},
             {"99999999999", 99999999999.0},
             {"", std::nullopt}, {"abc", std::nullopt}, {"5 ", std::nullopt}, {" 5", std::nullopt},
             {"1a", std::nullopt}, {"0x10", std::nullopt}, {"1,5", std::nullopt}, {"-", std::nullopt},
             {"e5", std::nullopt}, {"１２", std::nullopt}}) {
        const auto v = read_number(QString::fromUtf8(c.text));
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
        if (v) {
            EXPECT_EQ(*v, *c.value) << c.text;
        }
    }
    // NaN is checked on its own because NaN never equals itself, so EXPECT_EQ would fail on it.
    const auto nan = read_number(QStringLiteral("NaN"));
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(*nan));
}

// Unreadable text and nan give 0. Fractions are cut toward zero (-3.7 gives -3), and values
// outside int32 clamp to its limits, inf included.
TEST(SettingsInput, IntegerSettingsTruncateAndSaturate) {
    struct Case {
        const char* text;
        int32_t value;
    };
    for (const Case& c : std::initializer_list<Case>{{"30", 30},
                                                     {"08", 8},
                                                     {"", 0},
                                                     {"abc", 0},
                                                     {"nan", 0},
                                                     {"12.9", 12},
                                                     {"-3.7", -3},
                                                     {"99999999999", 2147483647},
                                                     {"-99999999999", -2147483647 - 1},
                                                     {"inf", 2147483647}})
        EXPECT_EQ(integer_setting(QString::fromUtf8(c.text)), c.value) << c.text;
}

// The stored text drops leading zeros and trailing fraction zeros ("7.50" gives "7.5"), and
// unreadable text gives "0". 16777217 survives, although a single-precision float would round it
// to 16777216, and 1e21 is written out in digits rather than with an exponent.
TEST(SettingsInput, WorkingDayTextIsTheShortestNumberText) {
    struct Case {
        const char* text;
        const char* stored;
    };
    for (const Case& c : std::initializer_list<Case>{{"08", "8"},
                                                     {"24", "24"},
                                                     {"7.50", "7.5"},
                                                     {"0.1", "0.1"},
                                                     {"", "0"},
                                                     {"x", "0"},
                                                     {"16777217", "16777217"},
                                                     {"99999999999", "99999999999"},
                                                     {"1e21", "1000000000000000000000"},
                                                     {"inf", "inf"}})
        EXPECT_EQ(number_text(QString::fromUtf8(c.text)).toStdString(), c.stored) << c.text;
}

// Both bounds are inclusive: 180 passes and 181 fails against 0..180. Empty text and nan are not
// reported as out of range.
TEST(SettingsInput, RangeChecksIgnoreTextsThatAreNotNumbers) {
    EXPECT_TRUE(number_out_of_range(QStringLiteral("181"), 0, 180));
    EXPECT_FALSE(number_out_of_range(QStringLiteral("180"), 0, 180));
    EXPECT_TRUE(number_out_of_range(QStringLiteral("-1"), 0, 23));
    EXPECT_FALSE(number_out_of_range(QString(), 0, 23));
    EXPECT_FALSE(number_out_of_range(QStringLiteral("nan"), 0, 23));
}

// Fractions are cut like integer settings (12.7 gives 12), yet "20.5" fails against 20, so the
// range is checked before the cut. "-0" gives 0. Trailing spaces, nan and huge values give nothing
// instead of saturating.
TEST(SettingsInput, MarginsAreWholeMillimetresWithinTheirRange) {
    struct Case {
        const char* text;
        int32_t limit;
        std::optional<int32_t> value;
    };
    for (const Case& c : std::initializer_list<Case>{{"0", 20, 0},
                                                     {"20", 20, 20},
                                                     {"21", 20, std::nullopt},
                                                     {"21", 30, 21},
                                                     {"30", 30, 30},
                                                     {"31", 30, std::nullopt},
                                                     {"05", 20, 5},
                                                     {"-0", 20, 0},
                                                     {"12.7", 20, 12},
                                                     {"20.5", 20, std::nullopt},
                                                     {"-1", 20, std::nullopt},
                                                     {"", 20, std::nullopt},
                                                     {"abc", 20, std::nullopt},
                                                     {"5 ", 20, std::nullopt},
                                                     {"nan", 20, std::nullopt},
                                                     {"999999999999999999999", 30, std::nullopt}})
        EXPECT_EQ(margin_value(QString::fromUtf8(c.text), c.limit), c.value) << c.text << " / " << c.limit;
}

}  // namespace
}  // namespace vurnal::settings_page
