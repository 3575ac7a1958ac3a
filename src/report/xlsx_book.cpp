/*
 * Builds an xlsx workbook in a temporary file next to the target and moves it onto the target only
 * when save succeeds. XlsxBook owns the libxlsxwriter workbook and hands out XlsxSheet objects,
 * one per add_sheet call, each holding its worksheet and two formats it does not own. Sheet names
 * are cleaned and made unique before they reach the library. Each sheet write records the first
 * library error and ignores later calls.
 */
#include "report/xlsx_book.h"

#include <QString>

#include <xlsxwriter.h>

#include <algorithm>

#include "report/file_output.h"
#include "report/text_forms.h"

namespace vurnal::report {
namespace {

constexpr size_t kMaxSheetChars = 31;

bool taken(const std::vector<std::string>& names, const std::string& name) {
    const QString n = QString::fromStdString(name);
    return std::any_of(names.begin(), names.end(), [&](const std::string& other) {
        // Names are compared through QString ignoring case, so "Dane" and "dane" clash.
        return QString::fromStdString(other).compare(n, Qt::CaseInsensitive) == 0;
    });
}

}  // namespace

std::string valid_sheet_name(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '[': case ']': case ':': case '*': case '?': case '/': case '\\': out += '_'; break;
        default: out += (static_cast<unsigned char>(c) < 0x20) ? '_' : c;
        }
    }
    // Truncation comes before the apostrophe checks, so an apostrophe left at the end by cutting
    // is also replaced.
    out = first_chars(out, kMaxSheetChars);
    if (!out.empty() && out.front() == '\'') out.front() = '_';
    if (!out.empty() && out.back() == '\'') out.back() = '_';
    // Text that is blank, including empty input, falls back to the fixed name.
    if (is_blank(out)) out = "Raport";
    return out;
}

// Example: "Data" has 4 characters, which gives a width of 6.
double column_width_for(std::string_view text) { return double(char_count(text)) + 2.0; }

lxw_format* XlsxSheet::format(Fmt f) const {
    // Fmt::None gives a null format, so libxlsxwriter uses its default cell format.
    return f == Fmt::Centred ? centred_ : f == Fmt::Left ? left_ : nullptr;
}

void XlsxSheet::cell(uint32_t row, uint16_t col, const std::string& text, Fmt fmt) {
    // Once a write has failed, every later cell, merge or width call returns at once and result()
    // keeps the first error.
    if (!result_.ok()) return;
    const lxw_error e = worksheet_write_string(ws_, row, col, text.c_str(), format(fmt));
    if (e != LXW_NO_ERROR) result_ = ReportResult::failure(lxw_strerror(e));
}

void XlsxSheet::merged(uint32_t row, uint16_t first_col, uint16_t last_col, const std::string& text, Fmt fmt) {
    if (!result_.ok()) return;
    const lxw_error e = worksheet_merge_range(ws_, row, first_col, row, last_col, text.c_str(), format(fmt));
    if (e != LXW_NO_ERROR) result_ = ReportResult::failure(lxw_strerror(e));
}

void XlsxSheet::width(uint16_t first_col, uint16_t last_col, double w) {
    if (!result_.ok()) return;
    const lxw_error e = worksheet_set_column(ws_, first_col, last_col, w, nullptr);
    if (e != LXW_NO_ERROR) result_ = ReportResult::failure(lxw_strerror(e));
}

XlsxBook::XlsxBook(const std::filesystem::path& target) : target_(target) {
    std::string err;
    temp_ = temporary_sibling(target, err);
    // On failure wb_ stays null and the reason goes to open_result_, which callers must check.
    if (temp_.empty()) {
        open_result_ = ReportResult::failure(err);
        return;
    }
    lxw_workbook_options opts{};
    wb_ = workbook_new_opt(temp_.c_str(), &opts);
    if (!wb_) open_result_ = ReportResult::failure(lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
}

XlsxBook::~XlsxBook() {
    // When save never ran, the workbook is freed here and the half-written temporary file is
    // removed.
    if (wb_) lxw_workbook_free(wb_);
    if (!temp_.empty()) {
        std::error_code ec;
        std::filesystem::remove(temp_, ec);
    }
}

std::unique_ptr<XlsxSheet> XlsxBook::add_sheet(std::string_view wanted, ReportResult& error) {
    const std::string base = valid_sheet_name(wanted);
    std::string name = base;
    // Example: a 31-character base that clashes becomes its first 27 characters plus " (2)", which
    // is again 31 characters, then " (3)" if that is taken too.
    for (int n = 2; taken(names_, name); ++n) {
        const std::string suffix = " (" + std::to_string(n) + ")";
        name = first_chars(base, kMaxSheetChars - suffix.size()) + suffix;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb_, name.c_str());
    if (!ws) {
        // The library gives no reason for a null worksheet, so the name is validated again. A
        // valid name is reported as an allocation failure.
        const lxw_error e = workbook_validate_sheet_name(wb_, name.c_str());
        error = ReportResult::failure(lxw_strerror(e == LXW_NO_ERROR ? LXW_ERROR_MEMORY_MALLOC_FAILED : e));
        return nullptr;
    }
    names_.push_back(name);
    // Every sheet gets two new formats, owned by the workbook and freed with it.
    lxw_format* centred = workbook_add_format(wb_);
    format_set_align(centred, LXW_ALIGN_CENTER);
    lxw_format* left = workbook_add_format(wb_);
    format_set_align(left, LXW_ALIGN_LEFT);
    return std::make_unique<XlsxSheet>(ws, centred, left);
}

ReportResult XlsxBook::save() {
    // workbook_close writes and frees the workbook, so wb_ is cleared and the destructor will not
    // free it again. On failure temp_ is kept and the destructor deletes the file.
    const lxw_error e = workbook_close(wb_);
    wb_ = nullptr;
    if (e != LXW_NO_ERROR) return ReportResult::failure(lxw_strerror(e));
    auto r = commit_temporary(temp_, target_);
    // temp_ is cleared whatever the commit gave, so the destructor never removes the file.
    temp_.clear();
    return r;
}

}  // namespace vurnal::report
