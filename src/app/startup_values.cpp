/*
 * Derives start-up values from the settings: which installed language to load, whether an
 * automatic backup is due, and the date range the events and reports pages open on. Calendar
 * helpers check stored dates and give today's date from the system clock, in UTC or local time.
 */
#include "startup_values.h"

#include "common/log.h"

#include <QString>
#include <spdlog/fmt/fmt.h>

#include <ctime>

namespace vurnal::app {

LanguageChoice choose_language(const std::string& stored, const std::optional<std::string>& detected,
                               const std::vector<LanguageEntry>& languages) {
    // Lower-cased through QString, so a stored "DE" matches "de". An empty stored value with no
    // detected language leaves wanted empty.
    std::string wanted = QString::fromStdString(stored).toLower().toStdString();
    if (wanted.empty()) wanted = detected.value_or("");
    for (size_t i = 0; i < languages.size(); ++i)
        if (languages[i].code == wanted) return {languages[i].code, static_cast<int32_t>(i)};
    // Without a match, the first listed language is chosen, at index 0.
    if (!languages.empty()) return {languages.front().code, 0};
    return {"pl", 0};
}

AutoBackup auto_backup_due(const Settings& s, const std::string& local_date) {
    switch (s.auto_backup_mode) {
    case 1: return AutoBackup::EveryStart;
    // Mode 2 skips the backup when the last automatic backup date equals local_date. Any mode
    // other than 1 or 2 means no automatic backup.
    case 2: return s.last_auto_backup_date == local_date ? AutoBackup::None : AutoBackup::FirstStartToday;
    default: return AutoBackup::None;
    }
}

int32_t days_in_month(int32_t month, int32_t year) {
    switch (month) {
    case 4: case 6: case 9: case 11: return 30;
    case 2: {
        // Gregorian rule: year 1900 gives 28 days and year 2000 gives 29.
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    default: return 31;
    }
}

namespace {
// Unset parts fail, since day 0 or month 0 is below 1. Day 31 of month 4 also fails, because
// days_in_month gives 30.
bool is_calendar_date(const Date& d) {
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= days_in_month(d.month, d.year);
}
}  // namespace

DateRanges date_ranges(const Settings& s, const Date& today) {
    DateRanges r;
    // A report_start_year of 0 means no saved range. The device type is passed on whenever a range
    // was saved, even one rejected below.
    if (s.report_start_year != 0) {
        const Date from{s.report_start_day, s.report_start_month, s.report_start_year};
        const Date to{s.report_end_day, s.report_end_month, s.report_end_year};
        r.report_device_type = s.report_device_type;
        if (is_calendar_date(from) && is_calendar_date(to)) {
            r.from = from;
            r.to = to;
            return r;
        }
        // A range of impossible dates would leave every table and report
        // request of both pages without an answer.
        vurnal::log::get()->warn(
            "Zapisany zakres dat {:02}-{:02}-{:04} – {:02}-{:02}-{:04} nie jest zakresem dat kalendarza — "
            "użyto zakresu domyślnego",
            from.day, from.month, from.year, to.day, to.month, to.year);
    }
    // Without a saved range both pages open on the previous month, the one a
    // monthly report is made for.
    const int32_t m = today.month, y = today.year;
    // Month 1 wraps to month 12 of the previous year. For example, month 1 of year Y gives day 1
    // to day 31 of month 12, year Y−1.
    const int32_t pm = m == 1 ? 12 : m - 1;
    const int32_t py = m == 1 ? y - 1 : y;
    r.from = {1, pm, py};
    r.to = {days_in_month(pm, py), pm, py};
    return r;
}

Date utc_date(std::chrono::system_clock::time_point now) {
    // floor rounds times before the epoch down to the earlier day, where a plain cast would round
    // toward zero.
    const auto days = std::chrono::floor<std::chrono::days>(now);
    const std::chrono::year_month_day ymd{days};
    return {static_cast<int32_t>(unsigned(ymd.day())), static_cast<int32_t>(unsigned(ymd.month())),
            static_cast<int32_t>(int(ymd.year()))};
}

Date local_date(std::chrono::system_clock::time_point now) {
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    // If the local conversion fails, the UTC date is used instead.
    if (localtime_r(&t, &tm) == nullptr) return utc_date(now);
    return {tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900};
}

std::string local_date_text(std::chrono::system_clock::time_point now) {
    const Date d = local_date(now);
    // Zero padding keeps a fixed width: year 5, month 3, day 7 gives "0005-03-07".
    return fmt::format("{:04}-{:02}-{:02}", d.year, d.month, d.day);
}

}  // namespace vurnal::app
