/*
 * Computes Polish civil time arithmetically with std::chrono calendar types. local_utc_offset
 * chooses +1 h or +2 h from the year's last Sundays of March and October at 01:00 UTC, and every
 * conversion builds on it. civil_to_utc checks a guessed offset by converting back,
 * civil_to_utc_candidates tries both offsets, and civil_instant picks one instant per wall time,
 * which civil_elapsed subtracts.
 */
#include "common/polish_time.h"

#include <fmt/format.h>

namespace vurnal::civil {

using namespace std::chrono;

year_month_day last_sunday_of_month(int year, unsigned month) {
    sys_days d = sys_days(std::chrono::year(year) / std::chrono::month(month) / day(31));
    // Day 31 of a shorter month normalises into the next month; the rule is
    // only defined for months of 31 days, as its callers use it.
    while (weekday(d) != Sunday) d -= days(1);
    return year_month_day(d);
}

hours local_utc_offset(UtcTime instant) {
    const int y = int(year_month_day(floor<days>(instant)).year());
    // For 2024 the Sundays are 31 March and 27 October, so summer time runs from 2024-03-31 01:00
    // UTC up to, but not including, 2024-10-27 01:00 UTC.
    const UtcTime spring = sys_days(last_sunday_of_month(y, 3)) + hours(1);
    const UtcTime autumn = sys_days(last_sunday_of_month(y, 10)) + hours(1);
    if (instant < spring || instant >= autumn) return hours(1);
    return hours(2);
}

CivilTime utc_to_civil(UtcTime instant) {
    // Flooring keeps whole seconds; the offset comes from the unfloored instant, which gives the
    // same result because changes fall on whole hours.
    const auto secs = floor<seconds>(instant);
    return local_seconds((secs + local_utc_offset(instant)).time_since_epoch());
}

std::optional<UtcSeconds> civil_to_utc(CivilTime civil, hours offset) {
    // A guess is kept only when the instant it yields really has that offset. 2024-10-27 02:30
    // passes both (01:30 UTC at +1, 00:30 UTC at +2); 2024-03-31 02:30 passes neither.
    const UtcSeconds utc = UtcSeconds(civil.time_since_epoch()) - offset;
    if (local_utc_offset(utc) != offset) return std::nullopt;
    return utc;
}

std::vector<UtcSeconds> civil_to_utc_candidates(CivilTime civil) {
    std::vector<UtcSeconds> out;
    // +1 h is tried first, so with two candidates back() is the +2 h one.
    for (hours h : {hours(1), hours(2)})
        if (auto u = civil_to_utc(civil, h)) out.push_back(*u);
    return out;
}

UtcSeconds civil_instant(CivilTime civil) {
    const auto c = civil_to_utc_candidates(civil);
    if (!c.empty()) return c.back();  // the repeated hour: its first occurrence (+2 h)
    // Only the skipped spring hour has no instant: the change itself.
    const int y = int(year_month_day(floor<days>(civil)).year());
    // Reached only for the skipped spring hour, which maps to the change moment itself.
    return sys_days(last_sunday_of_month(y, 3)) + hours(1);
}

// Example: 2024-10-27 01:30 (only +2, 23:30 UTC the day before) to 03:30 (only +1, 02:30 UTC)
// gives 3 hours, not 2.
seconds civil_elapsed(CivilTime from, CivilTime to) { return civil_instant(to) - civil_instant(from); }

CivilTime make_civil(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    // Hours, minutes and seconds are simply added, so out-of-range parts carry into the next day.
    return local_days(std::chrono::year(y) / std::chrono::month(mo) / day(d)) + hours(h) + minutes(mi) + seconds(s);
}

UtcSeconds make_utc(int y, unsigned mo, unsigned d, int h, int mi, int s) {
    return sys_days(std::chrono::year(y) / std::chrono::month(mo) / day(d)) + hours(h) + minutes(mi) + seconds(s);
}

std::string civil_text(CivilTime civil) {
    const auto dp = floor<days>(civil);
    const year_month_day ymd(dp);
    const hh_mm_ss hms(civil - dp);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", int(ymd.year()), unsigned(ymd.month()),
                       unsigned(ymd.day()), hms.hours().count(), hms.minutes().count(), hms.seconds().count());
}

}  // namespace vurnal::civil
