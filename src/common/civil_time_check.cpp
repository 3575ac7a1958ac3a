/*
 * Checks the six fields of a date and time and writes them as the stored text.
 */
#include "common/civil_time_check.h"

#include <cstdio>

namespace vurnal {

namespace {
int64_t days_in_month(int64_t year, int64_t month) {
    static constexpr int64_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: a year divisible by 100 is leap only if also divisible by 400.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}
}  // namespace

const char* invalid_civil_field(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                                int64_t second) {
    if (year < 0 || year > 9999) return "year";
    if (month < 1 || month > 12) return "month";
    // month is already known to be 1..12 here, so days_in_month indexes inside kDays.
    if (day < 1 || day > days_in_month(year, month)) return "day";
    if (hour < 0 || hour > 23) return "hour";
    if (minute < 0 || minute > 59) return "minute";
    if (second < 0 || second > 59) return "second";
    return nullptr;
}

std::string civil_time_text(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second) {
    char text[96];
    // %04lld pads the year to four digits, so with year in 0..9999 the text always starts with
    // exactly four.
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(hour),
                  static_cast<long long>(minute), static_cast<long long>(second));
    return text;
}

}  // namespace vurnal
