/*
 * Turns a PdfDocument into PDF bytes in memory and only then writes them to the target through
 * write_file_whole. Each part is laid out by a HostedDocument, which serves only the listed
 * resources and records every failure. rows_moved_to_next_page then finds the table rows the
 * layout pushed to a later page, part_markup cuts the table before them, and the part is laid out
 * again until no row moves. The finished pages of every part are painted onto one QPdfWriter
 * through one QPainter that stays active across parts.
 */
#include "report/pdf_host.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>
#include <QTextTable>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <cctype>

#include "report/file_output.h"

namespace vurnal::report {
namespace {

constexpr int kResolution = 720;  // dots per inch of the layout

// The document asks its host for every resource; only the listed ones are
// served, each from the file it names, and every failure is kept as an error.
class HostedDocument final : public QTextDocument {
public:
    // Keeps a reference to `resources`, so the list must outlive the document; compile_pdf passes
    // its PdfDocument's list.
    explicit HostedDocument(const std::vector<std::string>& resources) : resources_(resources) {}

    // Distinct failure messages in the order they first occurred; compile_pdf fails the part when
    // any is present.
    std::vector<std::string> errors;

protected:
    // Called by the layout for each resource the markup names. A name matches a listed resource
    // when both compare equal as URLs. The file is resolved against the working directory at the
    // time of the call and read whole, then returned as a QImage for images or as raw bytes
    // otherwise. Each failure records its message and returns an empty QVariant.
    QVariant loadResource(int type, const QUrl& name) override {
        const auto it = std::find_if(resources_.begin(), resources_.end(), [&](const std::string& r) {
            return QUrl(QString::fromStdString(r)) == name;
        });
        // An unlisted name is reported as not found, quoting the name as requested, without
        // touching the file system.
        if (it == resources_.end()) {
            add_error("file not found (searched at " + name.toString().toStdString() + ")");
            return {};
        }
        // A path that climbs above its base resolves to nothing and is reported as access denied.
        const auto path = resolve_resource_path(*it, std::filesystem::current_path());
        if (!path) {
            add_error("access denied (" + *it + ")");
            return {};
        }
        std::error_code ec;
        // An empty resource string resolves to the working directory itself and is refused here.
        if (std::filesystem::is_directory(*path, ec)) {
            add_error("is a directory (" + path->string() + ")");
            return {};
        }
        QFile file(QString::fromStdString(path->string()));
        if (!file.open(QIODevice::ReadOnly)) {
            if (file.error() == QFileDevice::PermissionsError || (file.exists() && !file.isReadable()))
                add_error("access denied (" + path->string() + ")");
            else if (!file.exists())
                add_error("file not found (searched at " + path->string() + ")");
            else
                add_error(file.errorString().toStdString());
            return {};
        }
        const QByteArray bytes = file.readAll();
        // Bytes that do not decode as an image are an error, not an empty picture.
        if (type == QTextDocument::ImageResource) {
            QImage image;
            if (!image.loadFromData(bytes)) {
                add_error("failed to decode image (" + path->string() + ")");
                return {};
            }
            return image;
        }
        return bytes;
    }

private:
    // The layout may ask for the same resource more than once; duplicates are dropped so each
    // message appears once.
    void add_error(std::string e) {
        if (std::find(errors.begin(), errors.end(), e) == errors.end()) errors.push_back(std::move(e));
    }
    const std::vector<std::string>& resources_;
};

// Puts `sep` only between items: {"a","b"} with "; " gives "a; b", and an empty list gives an
// empty string.
std::string join(const std::vector<std::string>& parts, const char* sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
    return out;
}

}  // namespace

// Millimetres to markup pixels at 96 per inch: 210 mm, the A4 width, gives about 793.7.
double mm_to_units(double mm) { return mm / 25.4 * 96.0; }

// Example: C:\img\..\logo.png becomes /img/../logo.png, loses its drive, keeps `root` as its base
// and walks img, .., logo.png to root/logo.png; ../logo.png meets ".." with nothing to pop and is
// refused.
std::optional<std::filesystem::path> resolve_resource_path(std::string_view markup_path,
                                                           const std::filesystem::path& root) {
    std::string p(markup_path);
    std::replace(p.begin(), p.end(), '\\', '/');
    std::filesystem::path base = root;
    // After a drive letter the rest keeps its leading slash, but the base stays `root`; only a
    // leading slash with no drive selects "/".
    if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':') {
        p.erase(0, 2);
    } else if (!p.empty() && p.front() == '/') {
        base = "/";
    }
    std::vector<std::string> parts;
    size_t pos = 0;
    // Splits on slashes; `<=` lets the last segment, which has no slash after it, be taken, and
    // empty segments from doubled or trailing slashes are skipped.
    while (pos <= p.size()) {
        const size_t next = std::min(p.find('/', pos), p.size());
        const std::string part = p.substr(pos, next - pos);
        pos = next + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else {
            parts.push_back(part);
        }
    }
    for (const auto& part : parts) base /= part;
    return base;
}

namespace {

// The markup of a part with its table cut before each row of `cuts` (indexes
// into the rows, ascending).
std::string part_markup(const PdfPart& part, const std::vector<size_t>& cuts) {
    // Each cut closes the current table and opens a new one with the same head, so the row at the
    // cut index starts a piece with the header rows repeated; the cuts must be ascending and
    // unique for each to be met once.
    std::string out = part.head + part.table_head;
    auto cut = cuts.begin();
    for (size_t i = 0; i < part.rows.size(); ++i) {
        if (cut != cuts.end() && *cut == i) {
            out += "</table>\n" + part.table_head;
            ++cut;
        }
        out += part.rows[i];
    }
    return out + part.tail;
}

// The rows (indexes into the part's rows) that the layout moved to a new page
// within one piece of the table: the places where the table must be cut.
std::vector<size_t> rows_moved_to_next_page(QTextDocument& doc, const std::vector<size_t>& cuts, size_t rows,
                                            double page_height) {
    // Only tables with header rows count as the part's pieces, so the top block's layout table,
    // which has none, is passed over. The n-th piece holds the rows from the previous cut up to
    // the n-th cut.
    std::vector<QTextTable*> tables;
    for (QTextFrame* f : doc.rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f); t && t->format().headerRowCount() > 0) tables.push_back(t);
    std::vector<size_t> moved;
    auto* layout = doc.documentLayout();
    size_t first = 0;
    for (size_t piece = 0; piece < tables.size(); ++piece) {
        const size_t end = piece < cuts.size() ? cuts[piece] : rows;
        QTextTable* t = tables[piece];
        const int header = t->format().headerRowCount();
        int previous_page = -1;
        // Row i of the part is table row header + (i - first); the bound on t->rows() stops at a
        // piece with fewer rows than expected.
        for (size_t i = first; i < end && header + int(i - first) < t->rows(); ++i) {
            const QTextBlock block = t->cellAt(header + int(i - first), 0).firstCursorPosition().block();
            // A row's page is the top of its first cell's first block divided by the page height,
            // in the document's coordinates.
            const int page = int(layout->blockBoundingRect(block).top() / page_height);
            // The first row of a piece is never recorded, so an existing cut is not found again;
            // any later row whose page rises becomes a new cut.
            if (previous_page >= 0 && page > previous_page) moved.push_back(i);
            previous_page = page;
        }
        first = end;
    }
    return moved;
}

// One part laid out on pages of `size` with the report's font.
std::unique_ptr<HostedDocument> lay_out(const std::string& markup, const std::vector<std::string>& resources,
                                        QPdfWriter& writer, const QSizeF& size) {
    auto doc = std::make_unique<HostedDocument>(resources);
    // Laying out against the writer gives the document the writer's metrics at 720 dpi, the units
    // `size` is given in.
    doc->documentLayout()->setPaintDevice(&writer);
    doc->setDocumentMargin(0);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    doc->setDefaultFont(font);
    QTextOption option = doc->defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);  // break between words only
    doc->setDefaultTextOption(option);
    doc->setPageSize(size);
    doc->setHtml(QString::fromStdString(markup));
    doc->pageCount();  // lays the document out
    return doc;
}

}  // namespace

// Each part starts on a new page. For example, if row 25 of a 40-row part is the first on page 2,
// the part is laid out again with a cut before 25; if the repeated header then pushes row 38 to
// page 3, a third layout cuts before both 25 and 38.
ReportResult compile_pdf(const PdfDocument& pdf, const std::filesystem::path& target) {
    // The PDF is built in memory; the block below ends the writer and buffer before `bytes` is
    // checked and written, so no partial file reaches `target`.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(pdf.margins.left, pdf.margins.top, pdf.margins.right, pdf.margins.bottom),
                              QPageLayout::Millimeter);
        writer.setCreator(QStringLiteral("Zenthrovak Orvinkast"));
        const QRectF page = writer.pageLayout().paintRect(QPageLayout::Point);
        const double dots_per_point = kResolution / 72.0;
        // The page's paint area in points times 10 dots per point: with 20 mm side margins, 170 mm
        // is about 481.9 pt, which gives a layout width of about 4819.
        const QSizeF size(page.width() * dots_per_point, page.height() * dots_per_point);

        QPainter painter;
        bool first_page = true;
        for (const auto& part : pdf.parts) {
            std::vector<size_t> cuts;
            auto doc = lay_out(part_markup(part, cuts), pdf.resources, writer, size);
            // Each cut may move later rows; a few rounds settle any report.
            for (int round = 0; round < 16 && doc->errors.empty(); ++round) {
                // After 16 rounds the last layout is drawn even if rows still moved; a resource
                // error stops the rounds and is handled below.
                const auto moved = rows_moved_to_next_page(*doc, cuts, part.rows.size(), size.height());
                if (moved.empty()) break;
                cuts.insert(cuts.end(), moved.begin(), moved.end());
                std::sort(cuts.begin(), cuts.end());
                cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
                doc = lay_out(part_markup(part, cuts), pdf.resources, writer, size);
            }
            // A resource error fails the whole PDF before any page of this part is painted.
            if (!doc->errors.empty())
                return ReportResult::failure("Nie udało się przygotować PDF: " + join(doc->errors, "; "));
            // The painter is begun once, on the first part, and then serves every part.
            if (!painter.isActive() && !painter.begin(&writer))
                return ReportResult::failure("Nie udało się wyeksportować PDF: [PdfExportError { message: \"the PDF "
                                             "writer could not start painting\" }]");
            const int pages = doc->pageCount();
            for (int i = 0; i < pages; ++i) {
                // No new page before the very first one, because the writer starts with a page.
                if (!first_page) writer.newPage();
                first_page = false;
                painter.save();
                // Page i shows the band of the document that starts i page heights down; the
                // translation moves that band to the top of the page.
                const QRectF clip(0, i * size.height(), size.width(), size.height());
                painter.translate(0, -clip.top());
                doc->drawContents(&painter, clip);
                painter.restore();
            }
        }
        // With no parts the painter was never begun; it is begun here so that end() can finish a
        // document.
        if (!painter.isActive() && !painter.begin(&writer))
            return ReportResult::failure("Nie udało się wyeksportować PDF: [PdfExportError { message: \"the PDF "
                                         "writer could not start painting\" }]");
        if (!painter.end())
            return ReportResult::failure("Nie udało się wyeksportować PDF: [PdfExportError { message: \"the PDF "
                                         "writer could not finish the document\" }]");
    }
    // An empty buffer after end() counts as a failed export.
    if (bytes.isEmpty())
        return ReportResult::failure("Nie udało się wyeksportować PDF: [PdfExportError { message: \"no output\" }]");
    // The system's message from write_file_whole becomes the cause of the failure.
    const auto written = write_file_whole(target, std::string_view(bytes.constData(), size_t(bytes.size())));
    if (!written.ok()) return ReportResult::failure("Nie udało się zapisać PDF: " + target.string(), written.message);
    return ReportResult::success();
}

}  // namespace vurnal::report
