/*
 * Imports a chosen SQLite file over the live database, checking it in stages before anything is
 * overwritten. handle() first rejects the live file itself and, if asked, saves the device
 * records. It then opens the file in a read transaction, validates its integrity, its required
 * tables and columns and its schema objects, and rehearses a program start on a scratch copy. Only
 * then does it archive the live database into a stamped folder under Backups: a verified copy plus
 * a workers CSV. It copies the import over the live connection with the online backup and restores
 * from that archive if the copy fails. On success the live file is reopened through the start
 * path, change watching is re-hooked, kept devices are written back, the lists are reloaded and
 * the counts are posted to the UI.
 */
#include "db/import.h"

#include <array>
#include <fmt/format.h>

#include <fstream>
#include <set>

#include "common/log.h"
#include "db/context.h"
#include "db/devices.h"
#include "db/files.h"
#include "db/state.h"
#include "db/worker_csv.h"

namespace vurnal::db {

namespace {
auto logger() { return vurnal::log::get("db"); }
namespace fs = std::filesystem;

// Each table validate_import_db requires, with the columns it must have. Columns are matched
// case-insensitively, and extra columns or extra tables in the file are allowed.
const std::pair<const char*, std::vector<const char*>> kRequired[] = {
    {"workers", {"id", "first_name", "last_name", "position", "department"}},
    {"cards", {"id", "token", "worker_id"}},
    {"devices", {"id", "mac", "model_number"}},
    {"events", {"id", "card_id", "occurred_at", "event_type", "event_marker", "event_source"}},
};

// Lengths are compared first. Each byte then goes through unsigned char before std::tolower,
// because std::tolower on a negative char value is undefined.
bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Only the program's own tables and their indexes may come in: a trigger or
// view would run inside the live database on the program's own statements.
Status check_schema_objects(Db& db) {
    // Every schema object is read with its owning table, so that an index is judged by the table
    // it belongs to rather than by its own name.
    auto st = db.prepare("SELECT type, name, tbl_name FROM sqlite_master");
    if (!st) return st.error();
    // sqlite_sequence and the sqlite_stat tables are ones SQLite creates itself for AUTOINCREMENT
    // and ANALYZE, so a file that used them still passes.
    static const std::set<std::string> tables{"workers", "cards", "events", "devices", "sqlite_sequence",
                                              "sqlite_stat1", "sqlite_stat4"};
    std::vector<std::string> bad;
    int rc;
    while ((rc = st->step()) == SQLITE_ROW) {
        std::string type = st->text(0), name = st->text(1), tbl = st->text(2);
        // For example, an index on events passes through tbl_name. A view named workers fails,
        // because only a "table" is matched by name. A trigger on workers fails, because only an
        // index is judged by its table.
        bool ok = (type == "table" && tables.count(name)) || (type == "index" && tables.count(tbl));
        if (!ok) bad.push_back(type + " " + name);
    }
    // Any step result other than DONE is a read error, and it is reported before the list of bad
    // objects.
    if (rc != SQLITE_DONE) return st->errmsg();
    // All offending objects are named in one message, each as "type name", joined by commas.
    if (!bad.empty()) return fmt::format("Plik zawiera nieoczekiwane obiekty schematu: {}", fmt::join(bad, ", "));
    return std::nullopt;
}

// Every nested error in this file is built as "context: cause", with the outer step first.
std::string chain(const std::string& a, const std::string& b) { return a + ": " + b; }

// The error_code overloads make a missing file a no-op. The scratch and each of its journal names
// can be removed whether or not they exist.
void remove_scratch(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
    for (const auto suffix : kJournalSuffixes) fs::remove(fs::path(p.string() + std::string(suffix)), ec);
}
}  // namespace

Status check_as_start(Db& src, const fs::path& scratch) {
    // Clears anything left by an interrupted earlier check, so that the backup starts from an
    // empty file.
    remove_scratch(scratch);
    Status failure;
    {
        auto copy = open_db(scratch.string());
        if (!copy) return copy.error();
        failure = backup_copy(src, *copy);
    }
    if (!failure) {
        std::vector<std::string> failures;
        // init_db_schema_at reports non-fatal problems into `failures`. Any such entry still fails
        // the check, and the first one is returned.
        auto db = init_db_schema_at(scratch.string(), &failures);
        if (!db) {
            failure = db.error();
        } else if (!failures.empty()) {
            failure = failures.front();
        } else if (auto state = load_db_state(*db); !state) {
            failure = state.error();
        } else if (auto devices = list_devices(*db); !devices) {
            failure = devices.error();
        }
    }
    // Runs whether the check passed or failed, so a rejected file leaves no scratch copy behind.
    remove_scratch(scratch);
    return failure;
}

// Three stages run in order: integrity, then required tables and columns, then schema objects. The
// first failure's message is returned, and nullopt means the file passed.
Status validate_import_db(Db& db) {
    {
        auto st = db.prepare("PRAGMA integrity_check");
        if (!st) return st.error();
        std::vector<std::string> rows;
        int rc;
        while ((rc = st->step()) == SQLITE_ROW) rows.push_back(st->text(0));
        if (rc != SQLITE_DONE) return st->errmsg();
        // A healthy file yields exactly one row, "ok". Otherwise every problem row is joined with
        // "; " into the message.
        if (rows.size() != 1 || rows[0] != "ok") return fmt::format("Baza importu jest uszkodzona: {}", fmt::join(rows, "; "));
    }
    for (const auto& [table, cols] : kRequired) {
        auto ex = db.prepare("SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1)");
        if (!ex) return ex.error();
        ex->bind(1, table);
        if (ex->step() != SQLITE_ROW) return ex->errmsg();
        if (ex->i64(0) == 0) return fmt::format("Plik nie jest bazą VURNAL: brakuje tabeli {}", table);
        auto ti = db.prepare("SELECT name FROM pragma_table_info(?1)");
        if (!ti) return ti.error();
        ti->bind(1, table);
        std::vector<std::string> names;
        int rc;
        while ((rc = ti->step()) == SQLITE_ROW) names.push_back(ti->text(0));
        if (rc != SQLITE_DONE) return ti->errmsg();
        // Each required column must appear among the table's column names, ignoring case. The
        // first missing one is reported as table.column.
        for (const char* c : cols)
            if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return iequals(n, c); }))
                return fmt::format("Plik nie jest obsługiwaną bazą VURNAL: brakuje kolumny {}.{}", table, c);
    }
    // The schema-object check runs last, after the tables are known to exist.
    return check_schema_objects(db);
}

Result<Db> open_import_db(const std::string& path) {
    std::error_code ec;
    // Directories and missing paths are rejected before SQLite sees them. With an error code,
    // is_regular_file returns false instead of throwing.
    if (!fs::is_regular_file(path, ec))
        return Result<Db>::fail(fmt::format("Plik importu nie istnieje lub nie jest zwykłym plikiem: {}", path));
    auto db = Db::open_untrusted(path);
    if (!db) return Result<Db>::fail(chain(fmt::format("Nie można otworzyć bazy importu: {}", path), db.error()));
    // SQLite opens lazily: read the header now so that a file that is no database fails here.
    if (auto e = db->exec("SELECT COUNT(*) FROM sqlite_master"))
        return Result<Db>::fail(chain(fmt::format("Nie można otworzyć bazy importu: {}", path), *e));
    // The transaction is left open on the returned connection, and the validation below runs
    // inside it.
    if (auto e = db->exec("BEGIN")) return Result<Db>::fail(*e);
    if (auto e = validate_import_db(*db)) return Result<Db>::fail(*e);
    return db;
}

Result<fs::path> prepare_db_import(Db& live, const fs::path& backups, const std::string& stamp) {
    using R = Result<fs::path>;
    std::error_code ec;
    // An existing Backups folder is fine. Only an error from the call stops the import.
    fs::create_directories(backups, ec);
    if (ec) return R::fail(ec.message());
    auto folder = backups / ("Import_" + stamp);
    // create_directory returns false without an error when the folder already exists. That case
    // gets its own message, so two imports never share one archive folder.
    if (!fs::create_directory(folder, ec)) return R::fail(ec ? ec.message() : "folder archiwum już istnieje");
    // A step that fails before anything is written leaves no empty folder.
    struct DropIfEmpty {
        fs::path folder;
        ~DropIfEmpty() {
            std::error_code e;
            if (fs::is_empty(folder, e) && !e) fs::remove(folder, e);
        }
    } drop_if_empty{folder};
    auto archive = folder / "vurnal.db";
    // Written under the partial name and checked there: only a complete,
    // verified copy is ever named vurnal.db.
    auto temp = vacuum_to_temp(live, archive);
    if (!temp) return R::fail(chain("Nie udało się zarchiwizować starej bazy — import przerwany", temp.error()));
    // This read-only connection serves both the verification and, after the rename, the CSV
    // export.
    auto copy = Db::open(temp->string(), SQLITE_OPEN_READONLY);
    auto drop_temp = [&] {
        std::error_code rm;
        fs::remove(*temp, rm);
    };
    // An unopenable or invalid copy is deleted, so no unverified partial remains next to the
    // archive name.
    if (!copy) {
        drop_temp();
        return R::fail(copy.error());
    }
    if (auto e = validate_import_db(*copy)) {
        // The connection is closed before its file is removed.
        copy->close();
        drop_temp();
        return R::fail(chain("Weryfikacja archiwum nie powiodła się — import przerwany", *e));
    }
    if (auto e = commit_temp(*temp, archive))
        return R::fail(chain("Nie udało się zarchiwizować starej bazy — import przerwany", *e));
    auto csv = folder / "pracownicy.csv";
    auto fail_csv = [&](const std::string& e) { return R::fail(chain("Eksport pracowników nie powiódł się — import przerwany", e)); };
    // The LEFT JOIN gives one row per card, or one row with a NULL token for a worker without
    // cards. Ordering by w.id keeps each worker's rows together, and c.id orders the tokens.
    auto st = copy->prepare(
        "SELECT w.id, w.first_name, w.last_name, COALESCE(w.position, ''), COALESCE(w.department, ''), c.token FROM workers w LEFT JOIN cards c ON c.worker_id = w.id ORDER BY w.id, c.id");
    if (!st) return fail_csv(st.error());
    std::string out;
    std::optional<Worker> cur;
    bool header = false;
    // The header is written just before the first worker row, so a database without workers
    // produces an empty file. For example, rows (1, A), (1, B), (2, NULL) give worker 1 with tags
    // A and B, and worker 2 with none.
    auto flush = [&]() {
        if (!cur) return;
        if (!header) out += kWorkerCsvHeader;
        header = true;
        out += worker_csv_row(*cur);
    };
    int rc;
    while ((rc = st->step()) == SQLITE_ROW) {
        int64_t id = st->i64(0);
        // A new id means the previous worker is complete, so it is appended before the next one
        // starts.
        if (!cur || cur->id != id) {
            flush();
            cur = Worker{id, st->text(1), st->text(2), st->text(3), st->text(4), {}};
        }
        if (!st->is_null(5)) cur->temp_tags.push_back(st->text(5));
    }
    if (rc != SQLITE_DONE) return fail_csv(st->errmsg());
    // The last worker has no following id to trigger its flush.
    flush();
    // The CSV is written only after every row was read, so a read error never leaves a partial
    // file.
    if (auto e = write_whole_file(csv, out)) return fail_csv("błąd zapisu pliku " + csv.string() + ": " + *e);
    logger()->info("Archiwum przed importem: {}; pracownicy: {}", archive.string(), csv.string());
    // This path is what restore_archive copies back if the import itself fails.
    return archive;
}

Status restore_archive(const fs::path& archive, Db& live) { return restore_db_from_file(archive.string(), live); }

Status handle(ImportDb c, DbContext& ctx) {
    // Every rejection is reported to the UI through import_failed. handle returns the Status of
    // that post, not the reason for the rejection.
    auto failed = [&](std::string text) { return ctx.post([text](DbUiSink& s) { s.import_failed(text); }); };
    if (same_file(c.path, ctx.live_path)) {
        logger()->error("Odrzucono import: wybrany plik to żywa baza danych ({})", c.path);
        return failed("Nie można zaimportować bazy do samej siebie — wybierz inny plik.");
    }
    std::vector<DeviceRecord> kept;
    // Devices are read before anything changes. A read failure is only logged, and the import goes
    // on with an empty kept list.
    if (c.keep_devices) {
        auto r = read_device_records(ctx.db);
        if (r) {
            kept = std::move(*r);
            logger()->info("Zachowuję {} urządzeń przed importem", kept.size());
        } else {
            logger()->error("Błąd odczytu urządzeń przed importem: {}", r.error());
        }
    }
    auto src = open_import_db(c.path);
    if (!src) {
        logger()->error("Odrzucono import {}: {}", c.path, src.error());
        return failed(src.error());
    }
    // The file replaces vurnal.db only when a start could load it.
    if (auto e = check_as_start(*src, import_check_path(ctx.live_path))) {
        logger()->error("Odrzucono import {}: baza nie przechodzi kroków startu programu: {}", c.path, *e);
        return failed(chain("Program nie mógłby uruchomić się z tą bazą — import przerwany", *e));
    }
    // Without a documents folder there is nowhere to archive, so the import stops before the live
    // database is touched.
    if (!ctx.config.documents_dir) return failed("Nie można ustalić katalogu archiwum — import przerwany");
    auto tm = local_tm(*ctx.config.clock);
    // The sub-second part of the clock, from 0 to 999999999, goes into the stamp. Two imports
    // within the same second still get different folder names.
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(ctx.config.clock->now().time_since_epoch()).count() % 1000000000;
    // tm_year counts years since 1900 and tm_mon counts from 0, hence the offsets. Every field is
    // zero-padded so the stamps sort in time order.
    std::string stamp = fmt::format("{:04}-{:02}-{:02}_{:02}-{:02}-{:02}_{:09}", tm.tm_year + 1900, tm.tm_mon + 1,
                                    tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ns);
    auto archive = prepare_db_import(ctx.db, backups_dir(*ctx.config.documents_dir), stamp);
    if (!archive) {
        logger()->error("Archiwizacja przed importem nie powiodła się: {}", archive.error());
        return failed(archive.error());
    }
    logger()->info("Starting database import from {}", c.path);
    logger()->info("Running database backup...");
    // Set before the copy, so the lists are reloaded later on the failure paths too, where the
    // live content may have changed or been restored.
    ctx.force_reload = true;
    if (auto e = backup_copy(*src, ctx.db, log_backup_progress)) {
        logger()->error("Błąd importu bazy danych: {}", *e);
        // The import file is closed before the archive is copied back into the live connection.
        src->close();
        // If the restore also fails, the message carries both errors and the archive path, so the
        // user can find the saved database.
        if (auto r = restore_archive(*archive, ctx.db)) {
            logger()->error("Nie udało się przywrócić archiwum {}: {}", archive->string(), *r);
            return failed(fmt::format("Import nie powiódł się: {}. Przywracanie archiwum również nie powiodło się: {}. Archiwum: {}",
                                      *e, *r, archive->string()));
        }
        logger()->info("Przywrócono bazę z archiwum {}", archive->string());
        return failed(*e);
    }
    src->close();
    logger()->info("Database import completed successfully from {}", c.path);
    // A fresh connection with the schema, repairs and indexes of a start.
    ctx.db.close();
    auto db = init_db_schema_at(ctx.live_path);
    if (!db) return db.error();
    // Whether changes were watched is read before the connection is replaced. A hook belongs to a
    // connection, so it is installed again on the new one.
    bool hooked = ctx.changes.hooked;
    ctx.db = std::move(*db);
    if (hooked) ctx.watch_changes();
    if (c.keep_devices) {
        // The kept devices overwrite the imported rows. A failure is only logged, because the data
        // has already been imported.
        if (auto e = upsert_device(ctx.db, kept)) logger()->error("Błąd przywracania danych urządzeń po imporcie: {}", *e);
        else logger()->info("Przywrócono {} urządzeń po imporcie", kept.size());
    }
    // Device rows are posted whether or not devices were kept, so the UI shows the new database's
    // recorders.
    if (auto rows = list_devices(ctx.db)) post_device_rows(ctx, std::move(*rows));
    else logger()->error("Błąd odczytu urządzeń po imporcie: {}", rows.error());
    const bool reread = ctx.reload("Błąd odczytu bazy danych po imporcie: {}");
    ctx.force_reload = true;
    // The counts shown are those of the imported database: when its lists
    // could not be read, the lists held are the old database's, so the rows
    // are counted in the tables instead.
    std::array<int32_t, 3> counts{};
    // The order of workers, cards and events matches the arguments of import_done.
    if (reread) {
        counts = {static_cast<int32_t>(ctx.lists->workers.size()), static_cast<int32_t>(ctx.lists->tags.size()),
                  static_cast<int32_t>(ctx.lists->events->size())};
    } else {
        const char* tables[] = {"workers", "cards", "events"};
        for (size_t i = 0; i < counts.size(); ++i) {
            auto st = ctx.db.prepare(std::string("SELECT COUNT(*) FROM ") + tables[i]);
            // A table that cannot be counted shows as 0.
            counts[i] = (st && st->step() == SQLITE_ROW) ? static_cast<int32_t>(st->i64(0)) : 0;
        }
    }
    // A failed post is only logged, and the function still returns success, because the import is
    // complete.
    if (auto e = ctx.post([counts](DbUiSink& s) { s.import_done(counts[0], counts[1], counts[2]); }))
        logger()->error("Błąd pokazania popupu zakończenia importu (import już się powiódł): {}", *e);
    return std::nullopt;
}

}  // namespace vurnal::db
