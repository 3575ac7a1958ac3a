/*
 * Builds the rows of the reports page table, one per activity in input order, with display texts
 * for start, end, duration and type plus sortable stamps.
 */
#include "report/table_rows.h"

#include <spdlog/fmt/fmt.h>

#include "common/log.h"
#include "report/civil_time.h"

namespace vurnal::report {
namespace {

std::string stamp(CivilTime t) { return date_key(date_of(t)) + "   " + format_clock_hm(hour_of(t), minute_of(t)); }

std::string shown(CivilTime t) {
    const Date d = date_of(t);
    return weekday_label(d) + "   " + format_report_date(d) + "   " + format_clock_hm(hour_of(t), minute_of(t));
}

}  // namespace

std::vector<ReportTableRow> report_field_table(const WorkerReport& report, const std::string& work_label,
                                               const std::string& break_label, const std::string& remote_label) {
    log::get("report")->info("Creating report field table with {} fields", report.size());
    std::vector<ReportTableRow> rows;
    rows.reserve(report.size());
    for (const auto& a : report) {
        ReportTableRow r;
        r.name = a.worker_name;
        r.start = shown(a.start);
        r.end = shown(a.end);
        // Hours are not capped and minutes are the remainder: 5400 seconds gives "01:30", 90000
        // gives "25:00".
        const int64_t s = a.duration.count();
        r.duration = fmt::format("{:02}:{:02}", s / 3600, (s / 60) % 60);
        // The three known kinds take the caller's labels; any other kind, such as Błąd, is shown
        // as stored.
        r.type = a.kind == kKindWork ? work_label
                 : a.kind == kKindBreak ? break_label
                 : a.kind == kKindRemote ? remote_label
                                         : a.kind;
        r.notes = a.notes;
        r.start_stamp = stamp(a.start);
        r.end_stamp = stamp(a.end);
        rows.push_back(std::move(r));
    }
    return rows;
}

}  // namespace vurnal::report
