#pragma once
// PDF output through Qt's rich text engine: the report markup (Qt's HTML subset)
// is laid out on A4 pages and written as a PDF file, whole or not at all.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "report/report_types.h"

namespace vurnal::report {

// Markup lengths are CSS pixels (1/96 inch); the engine scales them to the page.
inline constexpr double kPdfUnitsPerPoint = 96.0 / 72.0;
double mm_to_units(double mm);

// One part of a document, starting on a new page: the markup `head`, then one
// table (`table_head`: its opening tag and <thead> rows; `rows`: its other
// rows, one <tr> each), then `tail`, which closes the table and the document.
// The engine would stretch the last row before a page break down to the
// page's end; so the table is cut where the pages break instead, each page's
// piece a table of its own opened by `table_head` (which the engine moves to
// the next page whole), and every row keeps its height.
struct PdfPart {
    std::string head;
    std::string table_head;
    std::vector<std::string> rows;
    std::string tail;
};

struct PdfDocument {
    std::vector<PdfPart> parts;
    PdfMargins margins;
    // The only files the engine may read: resource names as written in the
    // markup, each served from the file it names (see resolve_resource_path).
    std::vector<std::string> resources;
};

// Compiles the markup parts and writes the PDF. Errors:
//   "Nie udało się przygotować PDF: " + the engine's errors joined by "; "
//   "Nie udało się wyeksportować PDF: " + the export diagnostics
//   "Nie udało się zapisać PDF: " + the target path (system error as cause)
ReportResult compile_pdf(const PdfDocument& doc, const std::filesystem::path& target);

// Where a resource path of the markup is read from: backslashes become slashes,
// a drive letter is dropped and such a path is taken from `root`; an absolute
// path is taken from "/", any other from `root`. "." steps are skipped and ".."
// steps up; a path that would climb above its base is refused (empty result).
std::optional<std::filesystem::path> resolve_resource_path(std::string_view markup_path,
                                                           const std::filesystem::path& root);

}  // namespace vurnal::report
