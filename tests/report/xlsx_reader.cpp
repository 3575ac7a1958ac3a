/*
 * Reads back an .xlsx file so tests can check what the writer produced. Each part of the file is
 * taken out with the external unzip tool and parsed with QXmlStreamReader. Sheet names come from
 * xl/workbook.xml, then the shared string table is read, then each worksheet in the same order. A
 * worksheet gives its cell texts by reference, its merged ranges and its column widths. Only cells
 * whose value is a shared string are recorded.
 */
#include "xlsx_reader.h"

#include <QProcess>
#include <QXmlStreamReader>

namespace vurnal::report::test {
namespace {

QByteArray unzip_entry(const std::filesystem::path& file, const QString& entry) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), QString::fromStdString(file.string()), entry});
    // Waits up to 30 s and returns whatever unzip wrote to stdout; a missing entry or a failed
    // process gives empty or partial XML.
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}

std::vector<std::string> shared_strings(const std::filesystem::path& file) {
    std::vector<std::string> out;
    QXmlStreamReader xml(unzip_entry(file, QStringLiteral("xl/sharedStrings.xml")));
    QString current;
    bool in_si = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // A string can be split into several t runs inside one si, so they are joined until the si
        // closes.
        if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
            in_si = true;
            current.clear();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("t") && in_si) {
            current += xml.readElementText();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("si")) {
            in_si = false;
            out.push_back(current.toStdString());
        }
    }
    return out;
}

}  // namespace

XlsxData read_xlsx(const std::filesystem::path& file) {
    XlsxData data;
    {
        QXmlStreamReader xml(unzip_entry(file, QStringLiteral("xl/workbook.xml")));
        while (!xml.atEnd()) {
            xml.readNext();
            // Names are kept in document order, and that order decides which sheetN.xml is read
            // for each sheet.
            if (xml.isStartElement() && xml.name() == QLatin1String("sheet"))
                data.sheet_names.push_back(xml.attributes().value(QLatin1String("name")).toString().toStdString());
        }
    }
    const auto strings = shared_strings(file);
    for (size_t i = 0; i < data.sheet_names.size(); ++i) {
        XlsxSheetData sheet;
        // The i-th sheet is assumed to be stored as sheet{i+1}.xml.
        QXmlStreamReader xml(unzip_entry(file, QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1)));
        QString ref;
        bool shared = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement()) continue;
            const auto attrs = xml.attributes();
            if (xml.name() == QLatin1String("c")) {
                ref = attrs.value(QLatin1String("r")).toString();
                // t="s" marks a cell whose v holds an index into the shared strings; cells of
                // other types are left out.
                shared = attrs.value(QLatin1String("t")) == QLatin1String("s");
            } else if (xml.name() == QLatin1String("v") && shared) {
                const int idx = xml.readElementText().toInt();
                // at() throws if the index is past the end of the shared strings.
                sheet.cells[ref.toStdString()] = strings.at(size_t(idx));
            } else if (xml.name() == QLatin1String("mergeCell")) {
                sheet.merges.push_back(attrs.value(QLatin1String("ref")).toString().toStdString());
            } else if (xml.name() == QLatin1String("col")) {
                const int min = attrs.value(QLatin1String("min")).toInt();
                const int max = attrs.value(QLatin1String("max")).toInt();
                // Column numbers in the file start at 1 and widths are stored from 0: min=2, max=3
                // fill widths[1] and widths[2].
                for (int c = min; c <= max; ++c)
                    sheet.widths[c - 1] = attrs.value(QLatin1String("width")).toDouble();
            }
        }
        data.sheets.push_back(std::move(sheet));
    }
    return data;
}

}  // namespace vurnal::report::test
