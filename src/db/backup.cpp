// Database export, anonymised export and backups.
#include <fmt/format.h>

#include "common/log.h"
#include "db/context.h"
#include "db/files.h"

namespace vurnal::db {

namespace {
// Each call asks log::get for the "db" logger, so messages share the process sinks.
auto logger() { return vurnal::log::get("db"); }
namespace fs = std::filesystem;

// Why the chosen file cannot take an export; nullopt when it can.
Status refuse_target(DbContext& ctx, const std::string& path) {
    // An export over the live database file is refused before anything is copied.
    if (same_file(path, ctx.live_path)) {
        logger()->error("Odrzucono eksport: plik docelowy to żywa baza danych ({})", path);
        return "plik docelowy to baza danych programu";
    }
    std::error_code ec;
    // symlink_status looks at a link itself, so a symbolic link at the path is refused as not a
    // regular file; a missing path passes.
    auto st = fs::symlink_status(path, ec);
    if (!ec && fs::exists(st) && !fs::is_regular_file(st)) {
        logger()->error("Błąd usuwania istniejącego pliku przed eksportem {}: {}", path, "to nie jest zwykły plik");
        return "to nie jest zwykły plik";
    }
    return std::nullopt;
}

// Copies `db` under the partial name beside `path` and renames it over
// `path`; the old file stays until the copy is complete.
Status copy_whole(Db& db, const std::string& path) {
    // When the copy fails its error is returned before commit_temp runs.
    auto temp = vacuum_to_temp(db, path);
    if (!temp) return temp.error();
    return commit_temp(*temp, path);
}

// The names are replaced in a copy held in memory, so that no real name is
// ever written to a file outside the live database.
Status anonymise(Db& db) {
    // Each name becomes the row's id as text, e.g. id 7 gets first and last name "7"; two
    // statements let the error name which column failed.
    if (auto e = db.exec("UPDATE workers SET first_name = CAST(id as TEXT)")) return "Błąd anonimizacji imion: " + *e;
    if (auto e = db.exec("UPDATE workers SET last_name = CAST(id as TEXT)")) return "Błąd anonimizacji nazwisk: " + *e;
    return std::nullopt;
}

// Logs, then tells the UI; the result is the status of the post, not the export reason.
Status export_failed(DbContext& ctx, ExportKind kind, const std::string& path, const std::string& reason) {
    logger()->error("Błąd eksportu bazy danych do {}: {}", path, reason);
    return ctx.post([kind, reason](DbUiSink& s) { s.export_failed(kind, reason); });
}
}  // namespace

// The first error of either step becomes the reason reported to the UI.
Status handle(ExportDb c, DbContext& ctx) {
    Status e = refuse_target(ctx, c.path);
    if (!e) e = copy_whole(ctx.db, c.path);
    return e ? export_failed(ctx, ExportKind::Database, c.path, *e) : std::nullopt;
}

Status handle(ExportDbAnonymous c, DbContext& ctx) {
    Status e = refuse_target(ctx, c.path);
    if (!e) {
        // The in-memory database lives only in this call; it receives a full copy so the live
        // database is never altered.
        auto mem = Db::open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
        if (!mem) e = mem.error();
        if (!e) e = backup_copy(ctx.db, *mem);
        // Each step runs only if every earlier one succeeded; the first failure becomes the
        // reason.
        if (!e) e = anonymise(*mem);
        if (!e) e = copy_whole(*mem, c.path);
    }
    return e ? export_failed(ctx, ExportKind::Anonymised, c.path, *e) : std::nullopt;
}

Status handle(CreateBackup c, DbContext& ctx) {
    // The inner closure copies the reason and outcome, since it runs later on the UI thread; done
    // returns the post's status.
    auto done = [&](bool ok) { return ctx.post([r = c.reason, ok](DbUiSink& s) { s.backup_finished(r, ok); }); };
    if (!ctx.config.documents_dir) {
        logger()->error("Błąd odczytu katalogu Dokumenty (kopia zapasowa: {})", c.reason);
        return done(false);
    }
    auto dir = backups_dir(*ctx.config.documents_dir);
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        logger()->error("Błąd tworzenia katalogu kopii zapasowych {}: {}", dir.string(), ec.message());
        return done(false);
    }
    // tm_year counts from 1900 and tm_mon from 0; a clock time of 2024-03-05 14:07:09 gives
    // VURNAL_2024-03-05-14-07-09.db.
    auto tm = local_tm(*ctx.config.clock);
    auto target = dir / fmt::format("VURNAL_{:04}-{:02}-{:02}-{:02}-{:02}-{:02}.db", tm.tm_year + 1900, tm.tm_mon + 1,
                                    tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    // Names have one-second resolution: a second backup within the same second is refused instead
    // of overwriting the first.
    if (fs::exists(target, ec)) {
        logger()->error("Błąd tworzenia kopii zapasowej ({}) w {}: {}", c.reason, target.string(), "plik już istnieje");
        return done(false);
    }
    // The same temporary-then-rename path as copy_whole, with the failure logged under the backup
    // reason.
    auto temp = vacuum_to_temp(ctx.db, target);
    Status e = temp ? commit_temp(*temp, target) : Status(temp.error());
    if (e) {
        logger()->error("Błąd tworzenia kopii zapasowej ({}) w {}: {}", c.reason, target.string(), *e);
        return done(false);
    }
    logger()->info("Utworzono kopię zapasową ({}): {}", c.reason, target.string());
    return done(true);
}

}  // namespace vurnal::db
