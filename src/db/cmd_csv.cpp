// Worker list CSV export and import, and the older text import.
#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "common/log.h"
#include "db/context.h"
#include "db/files.h"
#include "db/text.h"
#include "db/worker_csv.h"
#include "db/worker_debug.h"
#include "db/workers_store.h"

namespace vurnal::db {

namespace {
auto logger() { return vurnal::log::get("db"); }
namespace fs = std::filesystem;
const char* kWarning = "Ostrzeżenie: część rekordów miała nieprawidłowy format i została pominięta.";

// Parameters are bound to positions 1..n; the result is column 0 of the first row, empty when
// there is no row, and a failure for any other step code.
Result<std::optional<int64_t>> query_id(Db& db, const char* sql, const std::vector<std::string>& params) {
    using R = Result<std::optional<int64_t>>;
    auto st = db.prepare(sql);
    if (!st) return R::fail(st.error());
    for (size_t i = 0; i < params.size(); ++i) st->bind(static_cast<int>(i + 1), params[i]);
    int rc = st->step();
    if (rc == SQLITE_ROW) return std::optional(st->i64(0));
    if (rc != SQLITE_DONE) return R::fail(st->errmsg());
    return std::optional<int64_t>();
}

Status run2(Db& db, const char* sql, int64_t a, int64_t b) {
    auto st = db.prepare(sql);
    if (!st) return st.error();
    st->bind(1, a).bind(2, b);
    return st->run();
}

// Commits what was stored, also when the import stops early (one commit, not one per row).
struct CommitOnExit {
    Db& db;
    explicit CommitOnExit(Db& d) : db(d) { db.exec("BEGIN"); }
    // Commits only while a transaction is open; exec returns an error text when COMMIT fails, and
    // then the open transaction is rolled back.
    ~CommitOnExit() { if (db.in_transaction() && db.exec("COMMIT")) db.rollback_if_open(); }
};

// With nothing processed only a format-error notice is posted (when a record failed); otherwise
// the counts are posted with the warning when any record was skipped. UI post failures are logged,
// so this always returns nullopt.
Status report(DbContext& ctx, bool format_failure, const WorkerImportCounts& n) {
    if (n.processed_workers == 0 && n.processed_cards == 0) {
        if (format_failure)
            if (auto e = ctx.post([](DbUiSink& s) { s.show_worker_import_format_error(); }))
                logger()->error("Błąd aktualizacji UI po błędzie formatu pliku: {}", *e);
        return std::nullopt;
    }
    std::string warning = format_failure ? kWarning : "";
    if (auto e = ctx.post([warning, n](DbUiSink& s) { s.show_worker_import_result(warning, n); }))
        logger()->error("Błąd aktualizacji UI po imporcie pracowników: {}", *e);
    return std::nullopt;
}

Status import_csv(DbContext& ctx, std::string text) {
    // A UTF-8 byte-order mark is removed only at the very start.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    auto rows = parse_csv(text);
    bool format_failure = false;
    std::vector<Worker> good;
    // Row 0 is the header whose field names let read_worker_record place each column; an empty
    // file gives no rows and nothing is imported.
    for (size_t i = 1; i < rows.size(); ++i) {
        // A row the CSV parser already rejected becomes a failed record without being read.
        auto w = rows[i].error.empty() ? read_worker_record(rows[0].fields, rows[i].fields)
                                       : Result<Worker>::fail(rows[i].error);
        if (!w) {
            logger()->error("Błąd parsowania rekordu CSV: {}", w.error());
            format_failure = true;
            continue;
        }
        good.push_back(std::move(*w));
    }
    logger()->info("Parsed {} employees from CSV file", good.size());
    WorkerImportCounts n;
    {
    // The inner block ends the transaction, committing, before the counts are derived and
    // reported.
    CommitOnExit tx(ctx.db);
    for (const auto& w : good) {
        auto ins = insert_worker(ctx.db, w.firstName, w.lastName, w.position, w.department);
        // An error return still commits the workers stored so far through CommitOnExit.
        if (!ins) return ins.error();
        ++n.processed_workers;
        int64_t id;
        // When insert_worker reports 1 the new row's id is used; otherwise the existing worker is
        // found by all four fields.
        if (ins->second == 1) {
            logger()->info("Added employee: {} {}", w.firstName, w.lastName);
            ++n.added_workers;
            id = ins->first.id;
        } else {
            auto found = query_id(ctx.db, "SELECT id FROM workers WHERE first_name = ?1 AND last_name = ?2 AND position = ?3 AND department = ?4 LIMIT 1",
                                  {w.firstName, w.lastName, w.position, w.department});
            if (!found) return found.error();
            // The worker is already counted as processed, but its cards are skipped.
            if (!*found) {
                logger()->error("Pracownik nie znaleziony po próbie wstawienia: {} {}", w.firstName, w.lastName);
                continue;
            }
            id = **found;
        }
        // A token already present is moved to this worker and counted as updated; an unknown token
        // is inserted as a new card.
        for (const auto& tok : w.temp_tags) {
            auto card = query_id(ctx.db, "SELECT id from cards where token = ?1 limit 1", {tok});
            if (!card) return card.error();
            if (*card) {
                if (auto e = run2(ctx.db, "update cards set worker_id = ?1 where id = ?2", id, **card)) return e;
            } else {
                logger()->info("Adding tag: {} for employee ID: {}", tok, id);
                auto st = ctx.db.prepare("insert into cards (token, worker_id) values (?1,?2)");
                if (!st) return st.error();
                st->bind(1, tok).bind(2, id);
                if (auto e = st->run()) return e;
                ++n.added_cards;
            }
            ++n.processed_cards;
        }
    }
    }
    // Example: 5 processed and 3 added give 2 existing; 4 cards processed and 1 added give 3
    // updated.
    n.existing_workers = n.processed_workers - n.added_workers;
    n.updated_cards = n.processed_cards - n.added_cards;
    return report(ctx, format_failure, n);
}

Status import_txt(DbContext& ctx, const std::string& bytes, bool read_failed) {
    bool bad = false;
    // Characters invalid for Windows-1250 only set bad; the import still continues with the
    // decoded text.
    std::string text = decode_legacy_text(bytes, bad);
    if (bad) logger()->error("Plik txt zawiera znaki nieprawidłowe dla kodowania Windows-1250");
    // A read error counts as a format failure, so the user sees the warning or the format notice.
    bool format_failure = read_failed;
    auto rows = parse_csv(text);
    WorkerImportCounts n;
    int32_t cards_not_added = 0;
    // Every data row must have as many fields as the header and at least 3: first name, last name,
    // card number.
    size_t header_fields = rows.empty() ? 0 : rows[0].fields.size();
    {
    CommitOnExit tx(ctx.db);
    for (size_t i = 1; i < rows.size(); ++i) {
        const auto& r = rows[i];
        if (!r.error.empty()) {
            logger()->error("Błąd parsowania rekordu txt: {}", r.error);
            format_failure = true;
            continue;
        }
        if (r.fields.size() < 3 || r.fields.size() != header_fields) {
            logger()->error("Błędny format rekordu: {} kolumn (oczekiwano 3)", r.fields.size());
            format_failure = true;
            continue;
        }
        // Last names are filtered with the flag set, first names without it.
        std::string first = filter_name(r.fields[0], false), last = filter_name(r.fields[1], true);
        auto ins = insert_worker(ctx.db, first, last, "", "");
        if (!ins) return ins.error();
        // The card is labelled "first last"; a failed card insert does not stop the import but is
        // counted as not added.
        auto card = insert_card(ctx.db, r.fields[2], first + " " + last, std::nullopt, 0);
        ++n.processed_workers;
        ++n.processed_cards;
        if (ins->second == 1) ++n.added_workers;
        if (card) ++n.added_cards; else ++cards_not_added;
    }
    }
    n.existing_workers = n.processed_workers - n.added_workers;
    // Unlike the CSV path, updated_cards here counts the cards that were not added.
    n.updated_cards = cards_not_added;
    // One refresh after the whole file instead of one per line.
    if (n.processed_workers > 0) {
        // Runs after the transaction block has committed, so the reload sees all imported rows.
        ctx.reload("Błąd odczytu bazy danych po imporcie: {}");
        if (auto e = ctx.refresh()) return e;
    }
    return report(ctx, format_failure, n);
}
// Card numbers stay out of the log: all but the last four characters hidden.
Worker with_masked_tags(Worker w) {
    for (auto& t : w.temp_tags)
        if (t.size() > 4) t = std::string(t.size() - 4, '*') + t.substr(t.size() - 4);
    return w;
}
}  // namespace

Status handle(ExportWorkers c, DbContext& ctx) {
    // Exports the in-memory worker list, not a fresh query of the database.
    const auto& workers = ctx.lists->workers;
    logger()->info("Exporting {} employees to {}", workers.size(), c.path);
    std::string out;
    for (size_t i = 0; i < workers.size(); ++i) {
        const auto& w = workers[i];
        logger()->info("Exporting employee: {}", worker_debug_text(with_masked_tags(w)));
        // The header is added together with the first worker, so an empty list writes an empty
        // file.
        if (i == 0) out += kWorkerCsvHeader;
        out += worker_csv_row(w);
    }
    // A failed write leaves the old file as it was and no partial file.
    if (auto e = write_whole_file(c.path, out)) {
        logger()->error("Błąd zapisu pliku CSV pracowników: {}", *e);
        return ctx.post([r = *e](DbUiSink& s) { s.export_failed(ExportKind::Workers, r); });
    }
    return std::nullopt;
}

Status handle(ImportWorkers c, DbContext& ctx) {
    std::ifstream in(c.path, std::ios::binary);
    // Only an unopenable file is an error; an unsupported or unreadable extension returns nullopt
    // without importing.
    if (!in) return "Nie można otworzyć pliku " + c.path;
    std::string ext = fs::path(c.path).extension().string();
    if (ext.empty()) return std::nullopt;
    ext.erase(0, 1);
    QByteArray raw = QByteArray::fromStdString(ext);
    // QString::fromUtf8 replaces invalid sequences, so a round trip that changes the bytes means
    // the extension was not UTF-8.
    if (QString::fromUtf8(raw).toUtf8() != raw) {
        logger()->error("Nieprawidłowe rozszerzenie pliku (błąd UTF-8)");
        return std::nullopt;
    }
    // The comparison is case-sensitive: "CSV" or "TXT" is ignored.
    if (ext != "csv" && ext != "txt") return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    // On a read error the text path gets empty bytes with read_failed set; the CSV path gets empty
    // text and imports nothing.
    bool read_failed = in.bad();
    if (read_failed) logger()->error("Błąd odczytu pliku txt: {}", "błąd odczytu");
    std::string bytes = read_failed ? std::string() : ss.str();
    return ext == "csv" ? import_csv(ctx, std::move(bytes)) : import_txt(ctx, bytes, read_failed);
}

}  // namespace vurnal::db
