/*
 * Reads typed settings texts as numbers and turns them into the values the settings fields use.
 * read_number is the single parser: every other function calls it and decides what a text that is
 * not a number becomes. The two helpers serve it and number_text. decimal_magnitude decides
 * whether an out-of-range text overflowed or underflowed. shortest_fixed writes a number without
 * an exponent.
 */
#include "settings_input.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace vurnal::settings_page {
namespace {

// Where the leading significant digit of a decimal text stands (0 for the
// ones), for a text whose value does not fit a double: above 0 it overflowed.
int decimal_magnitude(const std::string& digits) {
    int exponent = 0;
    const auto e = digits.find_first_of("eE");
    if (e != std::string::npos) {
        // Saturated: a text this long cannot hold a larger exponent anyway.
        const std::string ex = digits.substr(e + 1);
        long long v = 0;
        bool negative = false;
        for (char c : ex) {
            if (c == '-') negative = true;
            // The cap keeps v * 10 from overflowing long long on a very long exponent.
            if (c >= '0' && c <= '9') v = std::min<long long>(v * 10 + (c - '0'), 1'000'000'000);
        }
        exponent = static_cast<int>(negative ? -v : v);
    }
    const std::string mantissa = digits.substr(0, e);
    const auto point = mantissa.find('.');
    const std::string whole = mantissa.substr(0, point);
    const auto first = whole.find_first_not_of('0');
    // Digits before the point set the place, e.g. "123.4e2": 3 - 0 - 1 + 2 = 4.
    if (first != std::string::npos) return static_cast<int>(whole.size() - first) - 1 + exponent;
    const std::string fraction = point == std::string::npos ? std::string() : mantissa.substr(point + 1);
    const auto lead = fraction.find_first_not_of('0');
    // For "0.005" the first nonzero fraction digit is at index 2, giving -3. With no nonzero
    // digit, a large negative result reads as not overflowed.
    return lead == std::string::npos ? std::numeric_limits<int>::min() / 2 : -static_cast<int>(lead) - 1 + exponent;
}

template <class F>
QString shortest_fixed(F value) {
    // 400 chars covers the roughly 309 integer digits of the largest double in fixed form.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (r.ec != std::errc()) return QStringLiteral("0");
    return QString::fromLatin1(buf, static_cast<qsizetype>(r.ptr - buf));
}

}  // namespace

std::optional<double> read_number(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^[+-]?(?:(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?|[iI][nN][fF]"
                       "|[iI][nN][fF][iI][nN][iI][tT][yY]|[nN][aA][nN])$"));
    if (!form.match(text).hasMatch()) return std::nullopt;
    std::string s = text.toStdString();
    // The pattern rejects the empty text, so s[0] exists here.
    const bool negative = s[0] == '-';
    // The sign is stripped so that it is applied once at the end, to the parsed value and to the
    // overflow result alike.
    if (s[0] == '+' || s[0] == '-') s.erase(0, 1);
    double value = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range)
        value = decimal_magnitude(s) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    else if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        return std::nullopt;
    return negative ? -value : value;
}

int32_t integer_setting(const QString& text) {
    const auto v = read_number(text);
    if (!v || std::isnan(*v)) return 0;
    const double t = std::trunc(*v);
    // inf and anything at or past the int32 bounds saturates, e.g. "3e9" gives 2147483647.
    if (t >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (t <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(t);
}

QString number_text(const QString& text) {
    const auto v = read_number(text);
    if (!v) return QStringLiteral("0");
    if (std::isnan(*v)) return QStringLiteral("NaN");
    if (std::isinf(*v)) return *v < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // Below 2^24 the float's shortest form drops digits past single precision, e.g. 0.123456789
    // prints as 0.12345679.
    if (std::fabs(*v) < 16777216.0) return shortest_fixed(static_cast<float>(*v));
    return shortest_fixed(*v);
}

bool number_out_of_range(const QString& text, double low, double high) {
    const auto v = read_number(text);
    return v && (*v < low || *v > high);
}

std::optional<int32_t> margin_value(const QString& text, int32_t limit) {
    const auto v = read_number(text);
    // The range is checked before truncation, so "-0.5" is rejected while "12.9" gives 12.
    if (!v || std::isnan(*v) || *v < 0 || *v > limit) return std::nullopt;
    return static_cast<int32_t>(std::trunc(*v));
}

}  // namespace vurnal::settings_page
