/*
 * Fills the two report sheets of one worker. Both start with the company lines, a title, the
 * worker's name and the period, then a header row and one row per day or per activity. Both end
 * with totals. Cells go through XlsxSheet, whose first failure is returned as the sheet's result
 * after the column widths are set. Column widths are the largest column_width_for value over the
 * texts written to unmerged cells, except for fixed widths on the notes column.
 */
#include "report/xlsx_report.h"

#include <algorithm>
#include <array>

#include "report/civil_time.h"
#include "report/report_days.h"
#include "report/text_forms.h"

namespace vurnal::report {
namespace {

using F = XlsxSheet::Fmt;

// Formats the hour and minute of a civil time as clock text.
std::string hm(CivilTime t) { return format_clock_hm(hour_of(t), minute_of(t)); }

}  // namespace

uint32_t write_company_rows(XlsxSheet& sheet, const ReportCompany& company, uint16_t last_col) {
    uint32_t row = 0;
    // Each line takes one merged row, so the count returned is the first row free for the caller.
    for (const auto& line : company_lines(company)) sheet.merged(row++, 0, last_col, line, F::Left);
    return row;
}

ReportResult write_summary_sheet(XlsxSheet& sheet, const std::string& worker_name, const WorkerReport& acts,
                                 Date from, Date to, const ReportCompany& company) {
    const auto days = summarize_days(acts);
    // Example: three company lines give n = 3. The title goes in row 3, worker in 4, period in 5,
    // headers in 6 and the first day in 7.
    const uint32_t n = write_company_rows(sheet, company, 7);
    sheet.merged(n, 0, 7, "RAPORT CZASU PRACY", F::Centred);
    sheet.merged(n + 1, 0, 7, "Pracownik: " + worker_name, F::Left);
    sheet.merged(n + 2, 0, 7, "Okres: " + format_period(from, to), F::Left);
    static const std::array<const char*, 8> heads = {"Data",    "Początek", "Koniec", "Praca",
                                                     "Przerwa", "Zdalnie",  "Suma",   "Uwagi"};
    for (uint16_t c = 0; c < heads.size(); ++c) sheet.cell(n + 3, c, heads[c], F::None);

    // Column 0 is fitted on its own. Columns 1 to 6 share one width, the largest needed by any
    // header, day cell or total in them.
    double width_a = column_width_for("Data");
    double width_mid = 0;
    for (uint16_t c = 1; c <= 6; ++c) width_mid = std::max(width_mid, column_width_for(heads[c]));

    uint32_t row = n + 4;
    for (const auto& d : days) {
        // The day's sum column adds work, break and remote time, so it always equals the three
        // columns before it.
        const std::array<std::string, 8> cells = {
            format_day_label(d.date_key),
            hm(d.first_start),
            hm(d.last_end),
            format_duration_hm(d.work_duration.count()),
            format_duration_hm(d.break_duration.count()),
            format_duration_hm(d.remote_duration.count()),
            format_duration_hm((d.work_duration + d.break_duration + d.remote_duration).count()),
            d.notes};
        for (uint16_t c = 0; c < cells.size(); ++c) sheet.cell(row, c, cells[c], F::Centred);
        width_a = std::max(width_a, column_width_for(cells[0]));
        for (uint16_t c = 1; c <= 6; ++c) width_mid = std::max(width_mid, column_width_for(cells[c]));
        ++row;
    }
    const auto t = total_of_days(days);
    const std::array<std::string, 4> totals = {format_duration_hm(t.work.count()), format_duration_hm(t.brk.count()),
                                               format_duration_hm(t.remote.count()),
                                               format_duration_hm(t.all().count())};
    // The totals row puts its label under the end-time column and the four totals under work,
    // break, remote and sum.
    sheet.cell(row, 2, "SUMA", F::Centred);
    for (uint16_t i = 0; i < totals.size(); ++i) {
        sheet.cell(row, uint16_t(3 + i), totals[i], F::Centred);
        width_mid = std::max(width_mid, column_width_for(totals[i]));
    }
    sheet.width(0, 0, width_a);
    sheet.width(1, 6, width_mid);
    // The notes column gets a fixed width and is never fitted to its texts.
    sheet.width(7, 7, 25.29);
    return sheet.result();
}

ReportResult write_detailed_sheet(XlsxSheet& sheet, const std::string& worker_name, const WorkerReport& acts,
                                  Date from, Date to, const ReportCompany& company) {
    const uint32_t n = write_company_rows(sheet, company, 5);
    sheet.merged(n, 0, 5, "RAPORT CZASU PRACY szczegółowy", F::Centred);
    sheet.merged(n + 1, 0, 5, "Pracownik: " + worker_name, F::Left);
    sheet.merged(n + 2, 0, 5, "Okres: " + format_period(from, to), F::Left);
    static const std::array<const char*, 6> heads = {"Data", "Początek", "Koniec", "Aktywność", "Czas trwania",
                                                     "Uwagi"};
    // Widths fitted over the cells that are not merged.
    std::array<double, 6> widths{};
    // fit widens one column to hold a text. Only unmerged cells go through it, because merged
    // titles and summary labels would widen column 0 for nothing.
    auto fit = [&](uint16_t c, const std::string& text) { widths[c] = std::max(widths[c], column_width_for(text)); };
    for (uint16_t c = 0; c < heads.size(); ++c) {
        sheet.cell(n + 3, c, heads[c], F::None);
        fit(c, heads[c]);
    }
    uint32_t row = n + 4;
    for (const auto& a : acts) {
        const std::array<std::string, 6> cells = {format_date_with_weekday(date_of(a.start)),
                                                  hm(a.start),
                                                  hm(a.end),
                                                  activity_label(a.kind),
                                                  format_activity_duration(a.duration.count()),
                                                  a.notes};
        for (uint16_t c = 0; c < cells.size(); ++c) {
            sheet.cell(row, c, cells[c], F::Centred);
            fit(c, cells[c]);
        }
        ++row;
    }
    const auto t = sum_activity_durations(acts);
    // The summary starts two rows below the last activity, with one empty row between.
    row += 1;  // one empty row
    sheet.merged(row++, 0, 3, "PODSUMOWANIE", F::Left);
    const std::array<std::pair<const char*, Seconds>, 4> sums = {
        std::pair{"Czas pracy (A)", t.work_total}, std::pair{"Czas przerw (B)", t.break_total},
        std::pair{"Czas wyjść służbowych (C)", t.remote_total},
        std::pair{"Całkowity czas pracy (A+B+C)", t.all()}};
    for (const auto& [label, value] : sums) {
        // Labels span columns 0 to 3 and their values sit in column 4, the duration column, which
        // is fitted to them.
        sheet.merged(row, 0, 3, label, F::Left);
        const std::string text = format_activity_duration(value.count());
        sheet.cell(row, 4, text, F::Centred);
        fit(4, text);
        ++row;
    }
    double width_a = column_width_for("Data");
    for (const auto& a : acts) width_a = std::max(width_a, column_width_for(format_date_with_weekday(date_of(a.start))));
    // Column 0 is set from "Data" and the date labels, and the notes column from a fixed width,
    // replacing any fitted value.
    widths[0] = width_a;
    widths[5] = 25.29;
    for (uint16_t c = 0; c < widths.size(); ++c) sheet.width(c, c, widths[c]);
    return sheet.result();
}

}  // namespace vurnal::report
