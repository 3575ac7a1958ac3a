/*
 * Builds the two CSV report texts by running a per-section block builder over each worker section
 * and joining the blocks under one byte order mark. Each block starts with the company header,
 * title, worker and period lines, then has one row per day (summary, from summarize_days) or per
 * activity (detailed), and ends with totals. Free-text notes pass through clean_csv_text before
 * they enter a row.
 */
#include "report/csv_report.h"

#include <algorithm>

#include "report/civil_time.h"
#include "report/report_days.h"
#include "report/text_forms.h"

namespace vurnal::report {
namespace {

constexpr const char* kBom = "\xEF\xBB\xBF";

std::string hm(CivilTime t) { return format_clock_hm(hour_of(t), minute_of(t)); }

std::string summary_block(const ReportSection& s, const ReportCompany& company, const ReportOptions& opt) {
    std::string out = csv_company_header(company);
    out += "RAPORT CZASU PRACY\n";
    out += "Pracownik: " + s.worker_name + "\n";
    out += "Okres: " + format_period(opt.date_from, opt.date_to) + "\n";
    out += "Data;Początek;Koniec;Praca;Przerwa;Zdalnie;Suma;Uwagi;\n";
    const auto days = summarize_days(s.activities);
    for (const auto& d : days) {
        // A day's Suma adds all three kinds: 27000 s work, 1800 s break and 3600 s remote give
        // 32400 s.
        const Seconds sum = d.work_duration + d.break_duration + d.remote_duration;
        out += format_day_label(d.date_key) + ";" + hm(d.first_start) + ";" + hm(d.last_end) + ";" +
               format_duration_hm(d.work_duration.count()) + ";" + format_duration_hm(d.break_duration.count()) +
               ";" + format_duration_hm(d.remote_duration.count()) + ";" + format_duration_hm(sum.count()) + ";" +
               clean_csv_text(d.notes) + ";\n";
    }
    const auto t = total_of_days(days);
    // Two empty cells put the SUMA label in the Koniec column, so each total lands under its own
    // day column and Uwagi stays empty.
    out += ";;SUMA;" + format_duration_hm(t.work.count()) + ";" + format_duration_hm(t.brk.count()) + ";" +
           format_duration_hm(t.remote.count()) + ";" + format_duration_hm(t.all().count()) + ";;;\n";
    return out;
}

std::string detailed_block(const ReportSection& s, const ReportCompany& company, const ReportOptions& opt) {
    std::string out = csv_company_header(company);
    out += "RAPORT CZASU PRACY szczegółowy\n";
    out += "Pracownik: " + s.worker_name + "\n";
    out += "Okres: " + format_period(opt.date_from, opt.date_to) + "\n";
    out += "Data;Początek;Koniec;Aktywność;Czas trwania;Uwagi;\n";
    for (const auto& a : s.activities) {
        // Each row's date comes from its start, so an activity crossing midnight is listed under
        // the day it began.
        out += format_date_with_weekday(date_of(a.start)) + ";" + hm(a.start) + ";" + hm(a.end) + ";" +
               activity_label(a.kind) + ";" + format_activity_duration(a.duration.count()) + ";" +
               clean_csv_text(a.notes) + ";\n";
    }
    const auto t = sum_activity_durations(s.activities);
    out += "PODSUMOWANIE\n";
    // Four semicolons shift each total into the fifth column, Czas trwania.
    out += "Czas pracy (A);;;;" + format_activity_duration(t.work_total.count()) + ";;\n";
    out += "Czas przerw (B);;;;" + format_activity_duration(t.break_total.count()) + ";;\n";
    out += "Czas wyjść służbowych (C);;;;" + format_activity_duration(t.remote_total.count()) + ";;\n";
    out += "Całkowity czas pracy (A+B+C);;;;" + format_activity_duration(t.all().count()) + ";;\n";
    return out;
}

template <class Block>
std::string join_blocks(const std::vector<ReportSection>& sections, Block block) {
    // The byte order mark is written once at the very start, not per block; blocks are separated
    // by a blank line, and an empty section list gives the mark alone.
    std::string out = kBom;
    for (size_t i = 0; i < sections.size(); ++i) {
        if (i) out += "\n";
        out += block(sections[i]);
    }
    return out;
}

}  // namespace

void sort_by_start(WorkerReport& acts) {
    // stable_sort keeps activities with equal starts in the order given.
    std::stable_sort(acts.begin(), acts.end(),
                     [](const ReportActivity& a, const ReportActivity& b) { return a.start < b.start; });
}

std::string summary_csv(const std::vector<ReportSection>& sections, const ReportCompany& company,
                        const ReportOptions& options) {
    return join_blocks(sections, [&](const ReportSection& s) { return summary_block(s, company, options); });
}

std::string detailed_csv(const std::vector<ReportSection>& sections, const ReportCompany& company,
                         const ReportOptions& options) {
    return join_blocks(sections, [&](const ReportSection& s) { return detailed_block(s, company, options); });
}

}  // namespace vurnal::report
