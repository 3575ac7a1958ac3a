/*
 * Builds the report markup for the PDF engine. summary_pdf gives each section one part with a
 * table row per summarized day and a totals row; detailed_pdf gives a row per activity followed by
 * summary rows. In both, the title, worker, period and column-name rows sit in the table head, so
 * they repeat on every piece when the table is cut at page breaks. The sum rows are ordinary rows
 * and may be cut like any other. Every part shares the company block with its optional logo, the
 * same footer and closing, and the logo path as its only resource.
 */
#include "report/pdf_markup.h"

#include <algorithm>
#include <cmath>

#include "report/civil_time.h"
#include "report/report_days.h"
#include "report/text_forms.h"

namespace vurnal::report {
namespace {

constexpr const char* kGrey = "#dcdcdc";
constexpr const char* kFooter = "Raport wygenerowany w oprogramowaniu Zenthrovak Orvinkast wersja 4.1.22";

// Rounds to the nearest whole unit, with halves going away from zero: 10.67 gives "11".
std::string units(double v) { return std::to_string(std::lround(v)); }

std::string hm(CivilTime t) { return format_clock_hm(hour_of(t), minute_of(t)); }

// Only the slashes change. The same string names the logo in the markup and in the resource list,
// so the engine's request finds its listed entry.
std::string logo_path(const ReportCompany& c) {
    std::string p = c.company_logo;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

// Company block on the left, the logo on the right.
std::string top_block(const ReportCompany& c, const ReportOptions& opt) {
    // Width left on the A4 page in markup pixels: with 15 mm margins on each side, 180 mm is about
    // 680.3, and the logo is drawn 272 wide.
    const double avail = mm_to_units(210.0 - opt.margins.left - opt.margins.right);
    std::string out = "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\"";
    out += "><tr><td valign=\"top\">" + pdf_company_block(c, c.company_tin) + "</td>";
    out += "<td valign=\"top\" align=\"right\">";
    if (!c.company_logo.empty())
        out += "<img src=\"" + escape_markup(logo_path(c)) + "\" width=\"" + units(avail * 0.4) + "\">";
    out += "</td></tr></table>\n<p style=\"font-size:4.5pt; margin:0\">&nbsp;</p>\n";
    return out;
}

// Cell padding is given in points and turned into markup pixels: 8 pt gives 11 and 6 pt gives 8.
std::string table_open(double inset_pt) {
    return "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"" +
           units(inset_pt * kPdfUnitsPerPoint) +
           "\" style=\"border-color: #000000; border-style: solid\">\n";
}

std::string footer() {
    return "<p style=\"font-size:4.5pt; margin:0\">&nbsp;</p>\n<p style=\"font-size:8pt; margin:0\">" +
           std::string(kFooter) + "</p>\n";
}

// Closes the table's last piece; the table head reopens each earlier piece.
std::string closing() { return "</table>\n" + footer() + "</body></html>\n"; }

// Spaces of a cell that must not wrap become no-break spaces; the layout keeps
// them as they are.
std::string unbroken(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Nothing is escaped here; names and notes taken from records reach their cells through
        // escape_markup.
        if (c == ' ')
            out += "&nbsp;";
        else
            out += c;
    }
    return out;
}

std::string grey(const std::string& text, const std::string& attrs = {}) {
    // `attrs` is appended as it stands, so it must begin with a space.
    return "<td valign=\"middle\" bgcolor=\"" + std::string(kGrey) + "\"" + attrs + ">" + unbroken(text) + "</td>";
}

std::string plain(const std::string& text, const std::string& attrs = " align=\"center\"") {
    return "<td valign=\"middle\"" + attrs + ">" + unbroken(text) + "</td>";
}

// A cell whose text may wrap (names, the period, notes).
std::string wrapping(const std::string& text, const std::string& attrs = " align=\"center\"") {
    // Unlike plain and grey, this cell keeps its spaces, so the layout can wrap at them.
    return "<td valign=\"middle\"" + attrs + ">" + text + "</td>";
}

// The logo is the only file the engine may read; without a logo no file is listed.
std::vector<std::string> resources_of(const ReportCompany& c) {
    if (c.company_logo.empty()) return {};
    return {logo_path(c)};
}

}  // namespace

// The name is set in bold, then the two address lines and `identifier` follow, each on its own
// line and left out when blank.
std::string pdf_company_block(const ReportCompany& c, const std::string& identifier) {
    std::string out = "<b>" + escape_markup(c.company_name) + "</b>";
    for (const std::string* t : {&c.company_addr, &c.company_addr2, &identifier})
        if (!is_blank(*t)) out += "<br>" + escape_markup(*t);
    return out;
}

// Eight columns throughout: the title spans all eight, the worker row splits 1+4+1+2, and the
// totals row 3+4+1.
PdfDocument summary_pdf(const std::vector<ReportSection>& sections, const ReportCompany& company,
                        const ReportOptions& opt) {
    std::vector<PdfPart> parts;
    const std::string center = " align=\"center\"";
    for (const auto& s : sections) {
        PdfPart part;
        const auto days = summarize_days(s.activities);
        part.head = "<html><body>\n" + top_block(company, opt);
        std::string thead = "<thead>\n<tr>" + grey("RAPORT CZASU PRACY", " colspan=\"8\"" + center) + "</tr>\n";
        thead += "<tr>" + grey("Pracownik:") + wrapping(escape_markup(s.worker_name), " colspan=\"4\"" + center) +
                 grey("Okres:") + wrapping(format_period(opt.date_from, opt.date_to), " colspan=\"2\"" + center) +
                 "</tr>\n<tr>";
        for (const char* h : {"Data", "Początek", "Koniec", "Praca", "Przerwa", "Zdalnie", "Suma"})
            thead += grey(h, center);
        // The notes column asks for the whole width, so it takes whatever the other columns leave.
        thead += grey("Uwagi", center + " width=\"100%\"") + "</tr>\n</thead>\n";
        part.table_head = table_open(8) + thead;
        // The Suma total adds the per-day sums from pdf_day_sum, while the work, break and remote
        // totals come from total_of_days.
        Seconds sum_of_days{0};
        for (const auto& d : days) {
            const Seconds day_sum = pdf_day_sum(d, opt);
            sum_of_days += day_sum;
            part.rows.push_back("<tr>" + plain(format_day_label(d.date_key)) + plain(hm(d.first_start)) +
                                plain(hm(d.last_end)) + plain(format_duration_hm(d.work_duration.count())) +
                                plain(format_duration_hm(d.break_duration.count())) +
                                plain(format_duration_hm(d.remote_duration.count())) +
                                plain(format_duration_hm(day_sum.count())) + wrapping(escape_markup(d.notes)) +
                                "</tr>\n");
        }
        const auto t = total_of_days(days);
        part.rows.push_back("<tr>" + grey("SUMA", " colspan=\"3\" align=\"right\"") +
                            plain(format_duration_hm(t.work.count())) + plain(format_duration_hm(t.brk.count())) +
                            plain(format_duration_hm(t.remote.count())) +
                            plain(format_duration_hm(sum_of_days.count())) + plain("") + "</tr>\n");
        part.tail = closing();
        parts.push_back(std::move(part));
    }
    return PdfDocument{std::move(parts), opt.margins, resources_of(company)};
}

// A text of n characters is counted as n*2.1+4, so "Data" gives 12.4 and "Czas trwania" 29.2, and
// the widest date and duration win. The three middle columns share 55% of the usable width less
// the date column, at least 4 each: with 10 mm margins and a date width of 30, (190*0.55-30)/3 is
// about 24.83. name_chars inverts the same count over the three columns the name spans:
// floor((3*24.83-4)/2.1) = 33, and never less than 1.
DetailedColumns detailed_columns(const WorkerReport& acts, const PdfMargins& m) {
    auto width = [](const std::string& t) { return double(char_count(t)) * 2.1 + 4.0; };
    DetailedColumns c;
    c.date = width("Data");
    c.duration = std::max(width("Czas trwania"), width("Okres:"));
    for (const auto& a : acts) {
        c.date = std::max(c.date, width(format_date_with_weekday(date_of(a.start))));
        c.duration = std::max(c.duration, width(format_activity_duration(a.duration.count())));
    }
    c.mid = std::max(((210.0 - m.left - m.right) * 0.55 - c.date) / 3.0, 4.0);
    c.name_chars = size_t(std::max(std::floor((3.0 * c.mid - 4.0) / 2.1), 1.0));
    return c;
}

// A longer name keeps max_chars-1 characters plus an ellipsis, so the result has max_chars
// characters by char_count: at 5, a ten-character name keeps its first four.
std::string cut_name(const std::string& name, size_t max_chars) {
    if (char_count(name) <= max_chars) return name;
    return first_chars(name, max_chars - 1) + "\u2026";
}

// Six columns: the title spans all six, the worker row splits 1+3+1+1, and each sum row 4+1+1. The
// widths set in the third header row go through w as millimetres.
PdfDocument detailed_pdf(const std::vector<ReportSection>& sections, const ReportCompany& company,
                         const ReportOptions& opt) {
    std::vector<PdfPart> parts;
    const std::string center = " align=\"center\"";
    for (const auto& s : sections) {
        PdfPart part;
        const auto cols = detailed_columns(s.activities, opt.margins);
        auto w = [](double mm) { return " width=\"" + units(mm_to_units(mm)) + "\""; };
        part.head = "<html><body>\n" + top_block(company, opt);
        std::string thead =
            "<thead>\n<tr>" + grey("RAPORT CZASU PRACY szczegółowy", " colspan=\"6\"" + center) + "</tr>\n";
        // The name is shortened to the count detailed_columns fits into its three columns instead
        // of being left to wrap.
        thead += "<tr>" + grey("Pracownik:") +
                 wrapping(escape_markup(cut_name(s.worker_name, cols.name_chars)), " colspan=\"3\"" + center) +
                 grey("Okres:") + wrapping(format_period(opt.date_from, opt.date_to)) + "</tr>\n<tr>";
        thead += grey("Data", center + w(cols.date)) + grey("Początek", center + w(cols.mid)) +
                 grey("Koniec", center + w(cols.mid)) + grey("Aktywność", center + w(cols.mid)) +
                 grey("Czas trwania", center + w(cols.duration)) + grey("Uwagi", center) + "</tr>\n</thead>\n";
        part.table_head = table_open(6) + thead;
        for (const auto& a : s.activities) {
            part.rows.push_back("<tr>" + plain(format_date_with_weekday(date_of(a.start))) + plain(hm(a.start)) +
                                plain(hm(a.end)) + plain(activity_label(a.kind)) +
                                plain(format_activity_duration(a.duration.count())) +
                                wrapping(escape_markup(a.notes)) + "</tr>\n");
        }
        // The four sum rows follow the activities as ordinary rows, so a page break may fall
        // between them.
        const auto t = sum_activity_durations(s.activities);
        part.rows.push_back("<tr>" + grey("PODSUMOWANIE", " colspan=\"6\"" + center) + "</tr>\n");
        const std::pair<const char*, Seconds> sums[] = {{"Czas pracy (A)", t.work_total},
                                                        {"Czas przerw (B)", t.break_total},
                                                        {"Czas wyjść służbowych (C)", t.remote_total},
                                                        {"Całkowity czas pracy (A+B+C)", t.all()}};
        for (const auto& [label, value] : sums)
            part.rows.push_back("<tr>" + grey(label, " colspan=\"4\" align=\"left\"") +
                                plain(format_activity_duration(value.count())) + plain("") + "</tr>\n");
        part.tail = closing();
        parts.push_back(std::move(part));
    }
    return PdfDocument{std::move(parts), opt.margins, resources_of(company)};
}

}  // namespace vurnal::report
