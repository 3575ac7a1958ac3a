// Database export, anonymised export and backups.
#include <fmt/format.h>

#include "common/log.h"
#include "db/context.h"
#include "db/files.h"

namespace vurnal::db {

namespace {
auto logger() { return vurnal::log::get("db"); }
namespace fs = std::filesystem;

// Copies the live database to a temporary file beside `path`; the old file
// at `path` stays until the copy is complete.
Result<fs::path> export_copy(DbContext& ctx, const std::string& path) {
    using R = Result<fs::path>;
    if (same_file(path, ctx.live_path)) {
        logger()->error("Odrzucono eksport: plik docelowy to żywa baza danych ({})", path);
        return R::fail("live");
    }
    std::error_code ec;
    auto st = fs::symlink_status(path, ec);
    if (!ec && fs::exists(st) && !fs::is_regular_file(st)) {
        logger()->error("Błąd usuwania istniejącego pliku przed eksportem {}: {}", path, "to nie jest zwykły plik");
        return R::fail("not a file");
    }
    auto temp = vacuum_to_temp(ctx.db, path);
    if (!temp) logger()->error("Błąd eksportu bazy danych do {}: {}", path, temp.error());
    return temp;
}

Status anonymise(const fs::path& file) {
    auto db = Db::open(file.string(), SQLITE_OPEN_READWRITE);
    if (!db) return fmt::format("Błąd otwarcia wyeksportowanego pliku do anonimizacji {}: {}", file.string(), db.error());
    // Old names must not survive in free pages or the journal.
    if (auto e = db->exec("PRAGMA secure_delete = ON; PRAGMA journal_mode = MEMORY")) return e;
    if (auto e = db->exec("UPDATE workers SET first_name = CAST(id as TEXT)")) return "Błąd anonimizacji imion po eksporcie: " + *e;
    if (auto e = db->exec("UPDATE workers SET last_name = CAST(id as TEXT)")) return "Błąd anonimizacji nazwisk po eksporcie: " + *e;
    if (auto e = db->exec("VACUUM")) return "Błąd anonimizacji po eksporcie: " + *e;
    return std::nullopt;
}
}  // namespace

Status handle(ExportDb c, DbContext& ctx) {
    auto temp = export_copy(ctx, c.path);
    if (!temp) return std::nullopt;
    if (auto e = commit_temp(*temp, c.path)) logger()->error("Błąd eksportu bazy danych do {}: {}", c.path, *e);
    return std::nullopt;
}

Status handle(ExportDbAnonymous c, DbContext& ctx) {
    auto temp = export_copy(ctx, c.path);
    if (!temp) return std::nullopt;
    if (auto e = anonymise(*temp)) {
        // No file named as anonymous is left with real names in it.
        std::error_code ec;
        fs::remove(*temp, ec);
        logger()->error("{}", *e);
        return std::nullopt;
    }
    if (auto e = fsync_path(*temp)) logger()->error("Błąd eksportu bazy danych do {}: {}", c.path, *e);
    else if (auto e2 = commit_temp(*temp, c.path)) logger()->error("Błąd eksportu bazy danych do {}: {}", c.path, *e2);
    return std::nullopt;
}

Status handle(CreateBackup c, DbContext& ctx) {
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
    auto tm = local_tm(*ctx.config.clock);
    auto target = dir / fmt::format("VURNAL_{:04}-{:02}-{:02}-{:02}-{:02}-{:02}.db", tm.tm_year + 1900, tm.tm_mon + 1,
                                    tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    if (fs::exists(target, ec)) {
        logger()->error("Błąd tworzenia kopii zapasowej ({}) w {}: {}", c.reason, target.string(), "plik już istnieje");
        return done(false);
    }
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
