/*
 * Parses and formats the naive civil times of reports with std::chrono: a CivilTime is a
 * local-time point built from a date at midnight plus hours, minutes and seconds, and every text
 * form uses fixed-width zero-padded fields. Parsing checks fixed positions and digits by hand,
 * with no locale involved. civil_now turns the process clock into the machine's local wall time
 * through Qt and rebuilds it in that same naive form.
 */
#include "report/civil_time.h"

#include <QDateTime>
#include <QTimeZone>

#include <spdlog/fmt/fmt.h>

#include "common/clock.h"
#include "common/process_values.h"

namespace vurnal::report {
namespace {

// Accepts unsigned digits only; the caller must make sure pos plus n lies within s.
bool digits(std::string_view s, size_t pos, size_t n, int& out) {
    int v = 0;
    for (size_t i = pos; i < pos + n; ++i) {
        const char c = s[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

std::optional<Date> read_date(std::string_view s) {
    int y = 0, m = 0, d = 0;
    // Callers pass at least ten characters, so these indexes stay in range.
    if (s[4] != '-' || s[7] != '-') return std::nullopt;
    if (!digits(s, 0, 4, y) || !digits(s, 5, 2, m) || !digits(s, 8, 2, d)) return std::nullopt;
    const Date date{std::chrono::year{y}, std::chrono::month{unsigned(m)}, std::chrono::day{unsigned(d)}};
    // ok() rejects impossible days such as 2025-02-30.
    if (!date.ok()) return std::nullopt;
    return date;
}

}  // namespace

std::optional<CivilTime> parse_occurred_at(std::string_view s) {
    // For example "2025-03-01T08:05:00Z" is exactly 20 characters with separators at 10, 13, 16
    // and 19.
    if (s.size() != 20 || s[10] != 'T' || s[13] != ':' || s[16] != ':' || s[19] != 'Z') return std::nullopt;
    const auto date = read_date(s.substr(0, 10));
    if (!date) return std::nullopt;
    int h = 0, mi = 0, se = 0;
    if (!digits(s, 11, 2, h) || !digits(s, 14, 2, mi) || !digits(s, 17, 2, se)) return std::nullopt;
    // Second 60 is refused, so a leap second fails to parse.
    if (h > 23 || mi > 59 || se > 59) return std::nullopt;
    return at_midnight(*date) + std::chrono::hours{h} + std::chrono::minutes{mi} + std::chrono::seconds{se};
}

std::optional<Date> parse_date_key(std::string_view s) {
    if (s.size() != 10) return std::nullopt;
    return read_date(s);
}

Date date_of(CivilTime t) { return Date{std::chrono::floor<std::chrono::days>(t)}; }

CivilTime at_midnight(Date d) { return CivilTime{std::chrono::local_days{d}.time_since_epoch()}; }

int hour_of(CivilTime t) {
    // floor rounds toward the past, so times before the epoch still give hours 0 to 23.
    const auto since = t - std::chrono::floor<std::chrono::days>(t);
    return int(std::chrono::duration_cast<std::chrono::hours>(since).count());
}

int minute_of(CivilTime t) {
    const auto since = t - std::chrono::floor<std::chrono::hours>(t);
    return int(std::chrono::duration_cast<std::chrono::minutes>(since).count());
}

std::string weekday_label(Date d) {
    static const char* const kLabels[7] = {"ND", "PN", "WT", "ŚR", "CZ", "PT", "SO"};
    // c_encoding counts Sunday as 0, so the first label belongs to Sunday.
    return kLabels[std::chrono::weekday{std::chrono::sys_days{d}}.c_encoding()];
}

std::string date_key(Date d) {
    return fmt::format("{:04}-{:02}-{:02}", int(d.year()), unsigned(d.month()), unsigned(d.day()));
}

std::string format_report_date(Date d) {
    const int y = int(d.year());
    const unsigned m = unsigned(d.month()), day = unsigned(d.day());
    // The format is read from the process values on every call, so a change applies to the next
    // date formatted.
    switch (process_values().date_format.load()) {
    case 1: return fmt::format("{:04}-{:02}-{:02}", y, m, day);
    case 2: return fmt::format("{:02}-{:02}-{:04}", m, day, y);
    // For example, 1 March 2025 gives "01-03-2025".
    default: return fmt::format("{:02}-{:02}-{:04}", day, m, y);
    }
}

std::string format_clock_hm(int hour, int minute) { return fmt::format("{:02}:{:02}", hour, minute); }

CivilTime civil_now() {
    const auto now = process_clock()->now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // Milliseconds are dropped when the time is rebuilt from whole hours, minutes and seconds.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
    const QDate d = local.date();
    const QTime t = local.time();
    const Date date{std::chrono::year{d.year()}, std::chrono::month{unsigned(d.month())}, std::chrono::day{unsigned(d.day())}};
    return at_midnight(date) + std::chrono::hours{t.hour()} + std::chrono::minutes{t.minute()} +
           std::chrono::seconds{t.second()};
}

}  // namespace vurnal::report
