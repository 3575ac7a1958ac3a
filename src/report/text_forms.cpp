/*
 * Formats values for the report writers and reads target file names: durations and dates become
 * fixed text, free text is escaped for PDF markup or stripped for CSV, and UTF-8 text is counted
 * and cut by character. Date forms follow the process-wide date_format setting, read at each call.
 */
#include "report/text_forms.h"

#include <QString>

#include <cstdlib>

#include <spdlog/fmt/fmt.h>

#include "common/process_values.h"
#include "report/civil_time.h"

namespace vurnal::report {

std::string format_duration_hm(int64_t s) {
    const int64_t h = s / 3600;
    // Minutes are the whole minutes left after the hours: 3725 seconds gives h 1, m 2, "01:02".
    const int64_t m = s / 60 - h * 60;
    return fmt::format("{:02}:{:02}", h, m);
}

std::string format_activity_duration(int64_t s) {
    const int64_t h = s / 3600;
    const int64_t m = std::llabs((s / 60) % 60);
    return fmt::format("{:02}:{:02}", h, m);
}

std::string format_date_key(std::string_view key) {
    // Only the length is checked, so any ten-character text is split at fixed positions.
    if (key.size() != 10) return std::string(key);
    const std::string_view y = key.substr(0, 4), m = key.substr(5, 2), d = key.substr(8, 2);
    // Setting 1 keeps year-month-day, 2 gives month-day-year, and any other value day-month-year.
    switch (process_values().date_format.load()) {
    case 1: return std::string(key);
    case 2: return fmt::format("{}-{}-{}", m, d, y);
    default: return fmt::format("{}-{}-{}", d, m, y);
    }
}

std::string format_day_label(std::string_view key) {
    if (key.size() != 10) return std::string(key);
    const auto d = parse_date_key(key);
    // A ten-character key that does not parse still gets the reordered date, without a weekday.
    if (!d) return format_date_key(key);
    return weekday_label(*d) + "   " + format_date_key(key);
}

std::string format_date_with_weekday(Date d) {
    return weekday_label(d) + "\u00A0\u00A0\u00A0" + format_report_date(d);
}

std::string format_period(Date from, Date to) {
    return format_date_with_weekday(from) + "   \u2013   " + format_date_with_weekday(to);
}

std::string escape_markup(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toHtmlEscaped().toStdString();
}

std::string clean_csv_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ',' && c != ';') out += c;
    return out;
}

bool is_blank(std::string_view text) {
    const QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    // Returns true only when every character is white space, so an empty text counts as blank.
    for (QChar c : s)
        if (!c.isSpace()) return false;
    return true;
}

std::vector<std::string> company_lines(const ReportCompany& c) {
    std::vector<std::string> out;
    for (const std::string* t : {&c.company_name, &c.company_addr, &c.company_addr2, &c.company_tin})
        if (!is_blank(*t)) out.push_back(*t);
    return out;
}

std::string csv_company_header(const ReportCompany& c) {
    std::string out;
    for (const auto& line : company_lines(c)) out += clean_csv_text(line) + "\n";
    return out;
}

size_t char_count(std::string_view text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string first_chars(std::string_view text, size_t n) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // Cutting at the byte that starts character n+1 keeps multi-byte characters whole: n 2
            // on three two-byte characters keeps 4 bytes.
            if (seen == n) return std::string(text.substr(0, i));
            ++seen;
        }
    }
    return std::string(text);
}

std::optional<std::string> file_extension(const std::filesystem::path& p) {
    const std::string name = p.filename().string();
    const auto dot = name.rfind('.');
    // A name whose last dot is its first character has no extension; a trailing dot yields an
    // empty one, which matches no report format.
    if (dot == std::string::npos || dot == 0) return std::nullopt;
    return name.substr(dot + 1);
}

std::string debug_extension(const std::optional<std::string>& ext) {
    return ext ? fmt::format("Some(\"{}\")", *ext) : "None";
}

std::optional<ReportFormat> report_format_of(const std::filesystem::path& p) {
    const auto ext = file_extension(p);
    if (!ext) return std::nullopt;
    const QString e = QString::fromStdString(*ext).toLower();
    if (e == QLatin1String("xlsx")) return ReportFormat::Xlsx;
    if (e == QLatin1String("csv")) return ReportFormat::Csv;
    if (e == QLatin1String("pdf")) return ReportFormat::Pdf;
    return std::nullopt;
}

}  // namespace vurnal::report
