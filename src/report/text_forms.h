#pragma once
// Text forms of the report files: durations, day labels, the period, company
// lines, and the escaping of data placed into PDF markup or CSV fields.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_types.h"

namespace vurnal::report {

// Hours and minutes "HH:MM" of whole seconds; hours uncapped, truncation toward zero.
std::string format_duration_hm(int64_t seconds);
// As above, with the minutes made non-negative (detailed report).
std::string format_activity_duration(int64_t seconds);

// A "YYYY-MM-DD" key in the process-wide date format.
std::string format_date_key(std::string_view key);
// Weekday, three spaces, the date; a key that is not a date passes as it is.
std::string format_day_label(std::string_view key);
// Weekday, three no-break spaces, the date in the process-wide date format.
std::string format_date_with_weekday(Date d);
// "<from>   –   <to>" of the requested range.
std::string format_period(Date from, Date to);

// Data placed into the PDF markup.
std::string escape_markup(std::string_view text);
// A free text placed into a CSV field: commas and semicolons removed.
std::string clean_csv_text(std::string_view text);

// True when the text holds something besides Unicode white space.
bool is_blank(std::string_view text);

// Company lines of a CSV report, each followed by a line feed.
std::string csv_company_header(const ReportCompany& company);
// The non-blank company texts, name, address, address line 2, identifier.
std::vector<std::string> company_lines(const ReportCompany& company);

// Count of Unicode scalar values in UTF-8 text.
size_t char_count(std::string_view text);
// The first `n` characters of UTF-8 text.
std::string first_chars(std::string_view text, size_t n);

// Extension of a file name: the part after its last dot; none when the name
// has no dot or only a leading one.
std::optional<std::string> file_extension(const std::filesystem::path& p);
// Debug form of an optional extension: None or Some("pdf").
std::string debug_extension(const std::optional<std::string>& ext);

enum class ReportFormat { Xlsx, Csv, Pdf };
// Report format of a target path, the extension compared without regard to case.
std::optional<ReportFormat> report_format_of(const std::filesystem::path& p);

}  // namespace vurnal::report
