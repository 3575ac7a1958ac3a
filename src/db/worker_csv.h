#pragma once
// The CSV form of a worker, the CSV reader and the older text format.
#include <string>
#include <string_view>
#include <vector>

#include "db/records.h"
#include "db/sqlite.h"

namespace vurnal::db {

using CsvRecord = std::vector<std::string>;
struct CsvRow {
    CsvRecord fields;
    std::string error;  // non-empty when the row cannot be read
};

// Comma-separated, double quotes for quoting; line feeds and CR LF end rows.
std::vector<CsvRow> parse_csv(std::string_view text);
std::string csv_field(std::string_view f);

inline constexpr const char* kWorkerCsvHeader = "id,firstName,lastName,position,department,rfidTags\n";
std::string worker_csv_row(const Worker& w);
// One data row read through the header; an error text names the field.
Result<Worker> read_worker_record(const CsvRecord& header, const CsvRecord& row);

// Windows-1250, or UTF-8/UTF-16 after a byte-order mark; `bad` tells whether
// undecodable bytes were replaced by U+FFFD.
std::string decode_legacy_text(std::string_view bytes, bool& bad);
// Keeps letters, digits, blanks, "-" (and "." when `keep_dot`).
std::string filter_name(std::string_view utf8, bool keep_dot);

}  // namespace vurnal::db
