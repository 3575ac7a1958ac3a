/*
 * Converts worker records to and from CSV text, and turns imported bytes into UTF-8. parse_csv
 * splits text into rows of fields and marks bad quoting on each row without stopping.
 * read_worker_record then maps one row onto a Worker by the header's column names. worker_csv_row
 * goes the other way and writes the columns in the fixed header order. decode_legacy_text runs
 * before parsing for files that may not be UTF-8, and filter_name trims a UTF-8 name to a small
 * set of characters.
 */
#include "db/worker_csv.h"

#include <QList>
#include <QString>
#include <QStringDecoder>

#include <charconv>

namespace vurnal::db {

// Scans byte by byte and builds one row per outer pass. A row ends at LF, CR or CR LF, or at the
// end of input, so a last row without a line break is still kept and a trailing line break adds no
// empty row. Empty input gives no rows. Example: a,"b""c" followed by CR LF gives one row with
// fields a and b"c.
std::vector<CsvRow> parse_csv(std::string_view t) {
    std::vector<CsvRow> rows;
    size_t i = 0, n = t.size();
    while (i < n) {
        CsvRow row;
        std::string field;
        bool quoted = false, done = false;
        while (!done) {
            if (i >= n) { row.fields.push_back(std::move(field)); break; }
            char c = t[i];
            if (quoted) {
                if (c == '"') {
                    // A doubled quote inside a quoted field stands for one literal quote and does
                    // not close the field.
                    if (i + 1 < n && t[i + 1] == '"') { field += '"'; i += 2; continue; }
                    quoted = false;
                    ++i;
                    // Text after the closing quote only marks the row as erroneous. The loop goes
                    // on and appends those characters to the same field.
                    if (i < n && t[i] != ',' && t[i] != '\n' && t[i] != '\r') row.error = "znak po zamknięciu cudzysłowu";
                    continue;
                }
                field += c;
                ++i;
                if (i >= n) row.error = "niezamknięty cudzysłów";
                continue;
            }
            // A quote opens quoting only at the start of a field; later in a field it is kept as
            // an ordinary character. Reaching the end of input while quoted marks the row with an
            // error.
            if (c == '"' && field.empty()) { quoted = true; ++i; if (i >= n) row.error = "niezamknięty cudzysłów"; continue; }
            if (c == ',') { row.fields.push_back(std::move(field)); field.clear(); ++i; continue; }
            if (c == '\r' || c == '\n') {
                row.fields.push_back(std::move(field));
                // CR LF counts as one line break, so it does not produce an extra empty row.
                if (c == '\r' && i + 1 < n && t[i + 1] == '\n') ++i;
                ++i;
                done = true;
                continue;
            }
            field += c;
            ++i;
        }
        // An empty line parses as one empty field and is dropped. An erroneous row is kept even
        // then, so its error reaches the caller.
        if (row.fields.size() == 1 && row.fields[0].empty() && row.error.empty()) continue;  // blank line
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string csv_field(std::string_view f) {
    // Fields without a comma, quote, CR or LF are written as they are. The rest are quoted with
    // inner quotes doubled, so a"b becomes "a""b", which parse_csv reads back as a"b.
    if (f.find_first_of(",\"\n\r") == std::string_view::npos) return std::string(f);
    std::string o = "\"";
    for (char c : f) {
        if (c == '"') o += '"';
        o += c;
    }
    return o + "\"";
}

std::string worker_csv_row(const Worker& w) {
    std::string tags;
    // Tags are joined with '-', the separator read_worker_record splits on; tags A1 and B2 give
    // the column A1-B2.
    for (size_t i = 0; i < w.temp_tags.size(); ++i) tags += (i ? "-" : "") + w.temp_tags[i];
    return std::to_string(w.id) + "," + csv_field(w.firstName) + "," + csv_field(w.lastName) + "," +
           csv_field(w.position) + "," + csv_field(w.department) + "," + csv_field(tags) + "\n";
}

Result<Worker> read_worker_record(const CsvRecord& header, const CsvRecord& row) {
    using R = Result<Worker>;
    // Fields are matched to header names by position, so a length mismatch is rejected before any
    // field is read.
    if (header.size() != row.size())
        return R::fail("liczba pól " + std::to_string(row.size()) + " różna od nagłówka (" + std::to_string(header.size()) + ")");
    Worker w;
    // One flag per required column, in the order of names below. rfidTags has no flag and may be
    // absent.
    bool seen[5] = {};
    // Columns may come in any order. A repeated column is accepted and its last value wins.
    for (size_t i = 0; i < header.size(); ++i) {
        const auto& h = header[i];
        const auto& f = row[i];
        if (h == "id") {
            // An id may be decimal or carry a 0x prefix for hexadecimal. The whole text must
            // parse, so 12a, an empty id and a bare 0x are all rejected.
            bool hex = f.rfind("0x", 0) == 0;
            const char* b = f.data() + (hex ? 2 : 0);
            const char* e = f.data() + f.size();
            auto [p, ec] = std::from_chars(b, e, w.id, hex ? 16 : 10);
            if (ec != std::errc() || p != e || b == e) return R::fail("id: nieprawidłowa liczba: " + f);
            seen[0] = true;
        } else if (h == "firstName") { w.firstName = f; seen[1] = true; }
        else if (h == "lastName") { w.lastName = f; seen[2] = true; }
        else if (h == "position") { w.position = f; seen[3] = true; }
        else if (h == "department") { w.department = f; seen[4] = true; }
        else if (h == "rfidTags") {
            size_t b = 0;
            // Splits on '-' and drops empty pieces: A1--B2- gives A1 and B2, and an empty column
            // gives no tags.
            while (b <= f.size()) {
                auto p = f.find('-', b);
                auto tok = f.substr(b, p == std::string::npos ? std::string::npos : p - b);
                if (!tok.empty()) w.temp_tags.push_back(tok);
                if (p == std::string::npos) break;
                b = p + 1;
            }
        } else {
            return R::fail("unknown field `" + h + "`, expected one of `id`, `firstName`, `lastName`, `position`, `department`, `rfidTags`");
        }
    }
    static const char* names[] = {"id", "firstName", "lastName", "position", "department"};
    for (int i = 0; i < 5; ++i)
        if (!seen[i]) return R::fail(std::string("missing field `") + names[i] + "`");
    return w;
}

namespace {
// Indexed by byte value minus 0x80, it gives the UTF-16 unit that the Windows-1250 reading assigns
// to each high byte. 0xFFFD marks bytes with no character.
const char16_t kCp1250High[128] = {
    0x20ac, 0xFFFD, 0x201a, 0xFFFD, 0x201e, 0x2026, 0x2020, 0x2021, 0xFFFD, 0x2030, 0x160, 0x2039, 0x15a, 0x164, 0x17d, 0x179,
    0xFFFD, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122, 0x161, 0x203a, 0x15b, 0x165, 0x17e, 0x17a,
    0xa0, 0x2c7, 0x2d8, 0x141, 0xa4, 0x104, 0xa6, 0xa7, 0xa8, 0xa9, 0x15e, 0xab, 0xac, 0xad, 0xae, 0x17b,
    0xb0, 0xb1, 0x2db, 0x142, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0x105, 0x15f, 0xbb, 0x13d, 0x2dd, 0x13e, 0x17c,
    0x154, 0xc1, 0xc2, 0x102, 0xc4, 0x139, 0x106, 0xc7, 0x10c, 0xc9, 0x118, 0xcb, 0x11a, 0xcd, 0xce, 0x10e,
    0x110, 0x143, 0x147, 0xd3, 0xd4, 0x150, 0xd6, 0xd7, 0x158, 0x16e, 0xda, 0x170, 0xdc, 0xdd, 0x162, 0xdf,
    0x155, 0xe1, 0xe2, 0x103, 0xe4, 0x13a, 0x107, 0xe7, 0x10d, 0xe9, 0x119, 0xeb, 0x11b, 0xed, 0xee, 0x10f,
    0x111, 0x144, 0x148, 0xf3, 0xf4, 0x151, 0xf6, 0xf7, 0x159, 0x16f, 0xfa, 0x171, 0xfc, 0xfd, 0x163, 0x2d9};

std::string decode_with(QStringDecoder::Encoding enc, std::string_view bytes, bool& bad) {
    QStringDecoder dec(enc);
    QString s = dec.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // bad reflects only the decoder's own error state, which Qt sets when it meets invalid input.
    bad = dec.hasError();
    return s.toStdString();
}
}  // namespace

std::string decode_legacy_text(std::string_view b, bool& bad) {
    bad = false;
    // A byte-order mark picks the decoder and is stripped before decoding; the UTF-8 mark is three
    // bytes and the UTF-16 marks are two. Without a mark the text is read as Windows-1250.
    if (b.substr(0, 3) == "\xEF\xBB\xBF") return decode_with(QStringDecoder::Utf8, b.substr(3), bad);
    if (b.substr(0, 2) == "\xFF\xFE") return decode_with(QStringDecoder::Utf16LE, b.substr(2), bad);
    if (b.substr(0, 2) == "\xFE\xFF") return decode_with(QStringDecoder::Utf16BE, b.substr(2), bad);
    std::u16string u;
    u.reserve(b.size());
    for (char c : b) {
        auto x = static_cast<unsigned char>(c);
        // Bytes below 0x80 keep their value and higher bytes go through the table. A byte that
        // maps to 0xFFFD sets bad but is still kept in the output as that replacement character.
        char16_t ch = x < 0x80 ? x : kCp1250High[x - 0x80];
        if (ch == 0xFFFD) bad = true;
        u.push_back(ch);
    }
    return QString::fromStdU16String(u).toStdString();
}

std::string filter_name(std::string_view utf8, bool keep_dot) {
    // Works on whole code points, so a multi-byte letter is kept or dropped as a unit. Example:
    // Jan.Kowalski/2 gives JanKowalski2, or Jan.Kowalski2 with keep_dot.
    auto in = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toUcs4();
    QList<uint> out;
    for (uint c : in)
        if (QChar::isLetterOrNumber(c) || c == ' ' || c == '-' || (keep_dot && c == '.')) out.push_back(c);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(out.data()), out.size()).toStdString();
}

}  // namespace vurnal::db
