#pragma once
// Reads back what a test needs of a written workbook: sheet names, cell texts,
// merged ranges and column widths (through the unzip command).
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vurnal::report::test {

struct XlsxSheetData {
    std::map<std::string, std::string> cells;  // "A1" → text
    std::vector<std::string> merges;           // "A1:H1"
    std::map<int, double> widths;              // zero-based column → width as stored
};

struct XlsxData {
    std::vector<std::string> sheet_names;
    std::vector<XlsxSheetData> sheets;
};

XlsxData read_xlsx(const std::filesystem::path& file);

}  // namespace vurnal::report::test
