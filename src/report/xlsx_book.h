#pragma once
// A workbook written through libxlsxwriter under a temporary name and renamed
// into place on save; sheets with their two cell formats and width tracking.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "report/report_types.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace vurnal::report {

// A valid sheet name from any text: at most 31 characters, none of []:*?/\,
// no apostrophe at either end, never blank.
std::string valid_sheet_name(std::string_view text);

class XlsxSheet {
public:
    XlsxSheet(lxw_worksheet* ws, lxw_format* centred, lxw_format* left) : ws_(ws), centred_(centred), left_(left) {}

    enum class Fmt { None, Centred, Left };
    // The first failure is kept; later writes do nothing.
    void cell(uint32_t row, uint16_t col, const std::string& text, Fmt fmt);
    void merged(uint32_t row, uint16_t first_col, uint16_t last_col, const std::string& text, Fmt fmt);
    void width(uint16_t first_col, uint16_t last_col, double width);
    const ReportResult& result() const { return result_; }

private:
    lxw_format* format(Fmt f) const;
    lxw_worksheet* ws_;
    lxw_format* centred_;
    lxw_format* left_;
    ReportResult result_;
};

class XlsxBook {
public:
    explicit XlsxBook(const std::filesystem::path& target);
    ~XlsxBook();
    XlsxBook(const XlsxBook&) = delete;
    XlsxBook& operator=(const XlsxBook&) = delete;

    const ReportResult& open_result() const { return open_result_; }
    // Adds a sheet under a valid name not used yet (compared without regard to
    // case); a clash gets " (2)", " (3)" … within 31 characters.
    std::unique_ptr<XlsxSheet> add_sheet(std::string_view wanted_name, ReportResult& error);
    // Writes the workbook and renames it onto the target.
    ReportResult save();

private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    lxw_workbook* wb_ = nullptr;
    ReportResult open_result_;
    std::vector<std::string> names_;
};

// Column width a text needs: its characters plus 2.
double column_width_for(std::string_view text);

}  // namespace vurnal::report
