/*
 * Turns a worker's activity list into per-day summary rows and totals: activities are bucketed by
 * the date key of their start, each bucket is folded into one ReportDay, and the days can then be
 * summed or reduced to the PDF day sum under the report options. Detailed-report totals and the
 * Polish kind labels are computed straight from the activity list.
 */
#include "report/report_days.h"

#include <algorithm>

#include "report/civil_time.h"

namespace vurnal::report {

std::map<std::string, std::vector<const ReportActivity*>> group_activities_by_day(const WorkerReport& acts) {
    std::map<std::string, std::vector<const ReportActivity*>> out;
    // The map keeps its keys ordered, and with YYYY-MM-DD keys that is calendar order; the stored
    // pointers refer into `acts`, so the result must not outlive it.
    for (const auto& a : acts) out[date_key(date_of(a.start))].push_back(&a);
    return out;
}

std::vector<ReportDay> summarize_days(const WorkerReport& acts) {
    std::vector<ReportDay> days;
    for (const auto& [key, list] : group_activities_by_day(acts)) {
        ReportDay d;
        d.date_key = key;
        // Seeding from the first activity and then taking the earliest start and latest end gives
        // the day's span in any input order; an activity of another kind, such as Błąd, adds no
        // duration but still widens the span.
        d.first_start = list.front()->start;
        d.last_end = list.front()->end;
        for (const ReportActivity* a : list) {
            if (a->kind == kKindWork)
                d.work_duration += a->duration;
            else if (a->kind == kKindBreak)
                d.break_duration += a->duration;
            else if (a->kind == kKindRemote)
                d.remote_duration += a->duration;
            // Empty notes and notes of a single space are skipped, so they add no stray ";".
            if (!a->notes.empty() && a->notes != " ") d.notes += a->notes + ";";
            if (a->start < d.first_start) d.first_start = a->start;
            if (a->end > d.last_end) d.last_end = a->end;
        }
        days.push_back(std::move(d));
    }
    return days;
}

DayTotals total_of_days(const std::vector<ReportDay>& days) {
    DayTotals t;
    for (const auto& d : days) {
        t.work += d.work_duration;
        t.brk += d.break_duration;
        t.remote += d.remote_duration;
    }
    return t;
}

Seconds pdf_day_sum(const ReportDay& day, const ReportOptions& opt) {
    Seconds sum = day.work_duration;
    // The counted break is capped: a 45-minute break with break_time 30 adds 1800 seconds.
    if (opt.count_break) sum += std::min(day.break_duration, Seconds{int64_t(opt.break_time) * 60});
    if (opt.count_remote) sum += day.remote_duration;
    return sum;
}

ActivityTotals sum_activity_durations(const WorkerReport& acts) {
    ActivityTotals t;
    for (const auto& a : acts) {
        if (a.kind == kKindWork)
            t.work_total += a.duration;
        else if (a.kind == kKindBreak)
            t.break_total += a.duration;
        else if (a.kind == kKindRemote)
            t.remote_total += a.duration;
    }
    return t;
}

std::string activity_label(std::string_view kind) {
    if (kind == kKindWork) return "Praca";
    if (kind == kKindBreak) return "Przerwa";
    if (kind == kKindRemote) return "Wyj. służbowe";
    if (kind == kKindError) return "Błąd";
    return {};
}

}  // namespace vurnal::report
