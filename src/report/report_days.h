#pragma once
// Days of the summary report and the totals of both report kinds.
#include <map>
#include <string>
#include <vector>

#include "report/report_types.h"

namespace vurnal::report {

struct ReportDay {
    std::string date_key;  // YYYY-MM-DD
    Seconds work_duration{0};
    Seconds break_duration{0};
    Seconds remote_duration{0};
    std::string notes;  // each note followed by ";"
    CivilTime first_start{};
    CivilTime last_end{};
};

// Activities by the date of their start, each day's list in input order.
std::map<std::string, std::vector<const ReportActivity*>> group_activities_by_day(const WorkerReport& acts);

// Days in ascending order of their key, with sums, notes, first start and last end.
std::vector<ReportDay> summarize_days(const WorkerReport& acts);

struct DayTotals {
    Seconds work{0};
    Seconds brk{0};
    Seconds remote{0};
    Seconds all() const { return work + brk + remote; }
};
DayTotals total_of_days(const std::vector<ReportDay>& days);

// The day sum of a PDF summary row: work, the break up to `break_time` minutes
// when counted, and remote time when counted.
Seconds pdf_day_sum(const ReportDay& day, const ReportOptions& opt);

// Work (A), break (B) and remote (C) totals of the detailed report.
struct ActivityTotals {
    Seconds work_total{0};
    Seconds break_total{0};
    Seconds remote_total{0};
    Seconds all() const { return work_total + break_total + remote_total; }
};
ActivityTotals sum_activity_durations(const WorkerReport& acts);

// "Praca", "Przerwa", "Wyj. służbowe", "Błąd", or empty for any other kind.
std::string activity_label(std::string_view kind);

}  // namespace vurnal::report
