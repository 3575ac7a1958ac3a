/*
 * Opens the SQLite database and brings it to one canonical schema of four tables: workers, cards,
 * devices and events. init_db_schema_at runs the steps in a fixed order. It creates the missing
 * tables, then rebuilds any table whose stored SQL differs from the canonical text. Next it
 * rewrites leftover _cards_old references and reopens the connection if it did. Finally it removes
 * duplicate events and only then creates the unique indexes. Each failed step is logged and added
 * to the optional failures list, and the opened database is still returned, so a partly failed
 * setup remains usable.
 */
#include "db/schema.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "common/log.h"

namespace vurnal::db {

namespace {
auto logger() { return vurnal::log::get("db"); }

// Columns a rebuild may carry over from the old table; they are matched case-insensitively and
// named in this list's spelling.
const std::vector<std::string> kWorkerCols{"id", "first_name", "last_name", "position", "department", "password"};
const std::vector<std::string> kCardCols{"id", "token", "worker_id"};
const std::vector<std::string> kDeviceCols{"id", "mac", "alias", "server_auth", "model_number", "connection"};
const std::vector<std::string> kEventCols{"id", "card_id", "worker_id", "device_id", "occurred_at",
                                          "event_type", "event_marker", "event_source", "based_on_event_id"};
}  // namespace

// Positions are fixed (0 workers, 1 cards, 2 events, 3 devices). init_db_schema_at and
// ensure_table_schema index this array by number, so any reordering must change both.
std::array<std::string, 4> schema_statements() {
    return {
        "CREATE TABLE IF NOT EXISTS workers (\n        id INTEGER PRIMARY KEY AUTOINCREMENT,\n        first_name TEXT NOT NULL,\n        last_name TEXT NOT NULL,\n        position TEXT,\n        department TEXT,\n        password TEXT,\n        UNIQUE(first_name, last_name, position, department)\n    );",
        "CREATE TABLE IF NOT EXISTS cards (\n        id INTEGER PRIMARY KEY AUTOINCREMENT,\n        token TEXT NOT NULL UNIQUE,\n        worker_id INTEGER,\n        FOREIGN KEY (worker_id) REFERENCES workers (id) ON DELETE SET NULL\n    );",
        "CREATE TABLE IF NOT EXISTS events (\n        id INTEGER PRIMARY KEY AUTOINCREMENT,\n        card_id INTEGER ,\n        worker_id INTEGER ,\n        device_id INTEGER ,\n        occurred_at TEXT NOT NULL,\n        event_type TEXT NOT NULL,\n        event_marker TEXT,\n        event_source TEXT, \n        based_on_event_id INTEGER,\n        FOREIGN KEY (card_id) REFERENCES cards (id) ON DELETE CASCADE,\n        FOREIGN KEY (worker_id) REFERENCES workers (id) ON DELETE CASCADE,\n        FOREIGN KEY (device_id) REFERENCES devices (id) ON DELETE CASCADE\n    );",
        "CREATE TABLE IF NOT EXISTS devices (\n        id INTEGER PRIMARY KEY AUTOINCREMENT,\n        mac TEXT NOT NULL UNIQUE,\n        alias TEXT,\n        server_auth TEXT,\n        model_number INTEGER,\n        connection INTEGER\n    );",
    };
}

std::filesystem::path db_path(const std::filesystem::path& documents) { return documents / "Zenthrovak" / "vurnal.db"; }
std::filesystem::path backups_dir(const std::filesystem::path& documents) { return documents / "Zenthrovak" / "Backups"; }

// NOMUTEX puts the connection in SQLite's multi-thread mode, so one connection must not be used by
// two threads at once. URI allows file: names in path.
Result<Db> open_db(const std::string& path) {
    auto db = Db::open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX);
    if (!db) {
        logger()->error("Błąd otwarcia bazy danych vurnal.db: {}", db.error());
        return Result<Db>::fail("Failed to open database: " + db.error());
    }
    if (auto e = db->exec("PRAGMA foreign_keys = 1")) logger()->error("Błąd ustawienia foreign_keys: {}", *e);
    // Our schema calls no functions; a schema that came in with an import runs none either.
    sqlite3_db_config(db->handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    return db;
}

Result<Db> init_db_schema(const DbConfig& config, std::vector<std::string>* failures) {
    // Without a documents directory nothing is opened or created.
    if (!config.documents_dir) return Result<Db>::fail("Failed to get document directory");
    return init_db_schema_at(db_path(*config.documents_dir).string(), failures);
}

Result<Db> init_db_schema_at(const std::string& path, std::vector<std::string>* failures) {
    auto failed = [&](std::string text) {
        if (failures) failures->push_back(std::move(text));
    };
    auto db = open_db(path);
    if (!db) return db;
    auto stmts = schema_statements();
    // Pairs each table name with its statement's position; devices is created before events.
    const std::pair<const char*, int> order[] = {{"workers", 0}, {"cards", 1}, {"devices", 3}, {"events", 2}};
    for (auto [name, i] : order)
        if (auto e = db->exec(stmts[i].c_str())) {
            logger()->error("Błąd inicjalizacji tabeli {}: {}", name, *e);
            failed(fmt::format("tabela {}: {}", name, *e));
        }
    for (auto& e : ensure_table_schema(*db)) failed(std::move(e));
    Status repair;
    if (repair_cards_old_refs(*db, &repair)) {
        db->close();
        db = open_db(path);
        if (!db) return db;
    }
    if (repair) failed(*repair);
    // Must run before the unique indexes: CREATE UNIQUE INDEX fails while duplicate rows exist.
    if (auto e = remove_duplicate_events(*db)) failed(*e);
    // The uniqueness is split on card_id because a unique index treats NULLs as distinct. A single
    // index over card_id would let two identical card-less rows both pass. Rows with a NULL
    // event_marker never collide in either index.
    if (auto e = db->exec(
            "CREATE UNIQUE INDEX IF NOT EXISTS idx_events_uniq_with_card ON events(card_id, occurred_at, event_type, event_marker) WHERE card_id IS NOT NULL;"
            "CREATE UNIQUE INDEX IF NOT EXISTS idx_events_uniq_no_card ON events(occurred_at, event_type, event_marker) WHERE card_id IS NULL;"
            "CREATE INDEX IF NOT EXISTS idx_events_natural ON events(occurred_at, event_type, event_marker);")) {
        logger()->error("Błąd tworzenia unikalnych indeksów events: {}", *e);
        failed(fmt::format("indeksy tabeli events: {}", *e));
    }
    // Card-less work events stay stored; the lists and reports leave them out.
    if (auto st = db->prepare("SELECT COUNT(*) FROM events WHERE card_id IS NULL AND event_type NOT IN ('PowerON', 'Date') AND event_source != 'DELETED'");
        st && st->step() == SQLITE_ROW && st->i64(0) > 0)
        logger()->info("Wykryto {} zdarzeń czasu pracy bez karty — zachowuję w bazie, pomijane na listach", st->i64(0));
    return db;
}

// Builds a comparison key by dropping ASCII whitespace, semicolons and the listed UTF-8 blanks,
// and lowercasing ASCII letters. For example, "CREATE TABLE IF NOT EXISTS workers (" becomes
// "createtableworkers(". Blanks inside quoted literals are dropped too, so the result is only for
// comparing and never for running.
std::string normalize_schema_sql(std::string_view sql) {
    std::string out;
    out.reserve(sql.size());
    for (size_t i = 0; i < sql.size(); ++i) {
        auto c = static_cast<unsigned char>(sql[i]);
        if (c == ' ' || (c >= 0x09 && c <= 0x0d) || c == ';') continue;
        // U+0085, U+00A0 and the other Unicode blanks
        if (c == 0xC2 && i + 1 < sql.size() && (static_cast<unsigned char>(sql[i + 1]) == 0x85 || static_cast<unsigned char>(sql[i + 1]) == 0xA0)) { ++i; continue; }
        if (c == 0xE3 && sql.substr(i, 3) == "\xE3\x80\x80") { i += 2; continue; }
        if (c == 0xE1 && sql.substr(i, 3) == "\xE1\x9A\x80") { i += 2; continue; }
        // The two following bytes are read only when they exist; a truncated sequence at the end
        // is kept as ordinary bytes.
        if (c == 0xE2 && i + 2 < sql.size()) {
            auto b1 = static_cast<unsigned char>(sql[i + 1]), b2 = static_cast<unsigned char>(sql[i + 2]);
            if ((b1 == 0x80 && (b2 <= 0x8A || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF)) || (b1 == 0x81 && b2 == 0x9F)) { i += 2; continue; }
        }
        out.push_back(static_cast<char>(std::tolower(c)));
    }
    // 11 is the length of "ifnotexists". Erasing it makes a statement written with and without the
    // clause compare equal.
    for (size_t p; (p = out.find("ifnotexists")) != std::string::npos;) out.erase(p, 11);
    return out;
}

namespace {
std::vector<std::string> table_columns(Db& db, const std::string& table, Status& err) {
    std::vector<std::string> cols;
    auto st = db.prepare("SELECT name FROM pragma_table_info(?1)");
    if (!st) { err = st.error(); return cols; }
    st->bind(1, table);
    int rc;
    while ((rc = st->step()) == SQLITE_ROW)
        if (!st->is_null(0)) cols.push_back(st->text(0));
    if (rc != SQLITE_DONE) err = st->errmsg();
    return cols;
}
bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
// Returns -1 when the count cannot be read. The name is double-quoted into the SQL text, not
// bound.
int64_t count_rows(Db& db, const std::string& table) {
    auto st = db.prepare("SELECT COUNT(*) FROM \"" + table + "\"");
    return (st && st->step() == SQLITE_ROW) ? st->i64(0) : -1;
}
}  // namespace

// Tables are tried in the same order init_db_schema_at creates them. A refused table is left as it
// was and only its message is returned.
std::vector<std::string> ensure_table_schema(Db& db) {
    auto s = schema_statements();
    std::vector<std::string> refused;
    for (auto [table, canonical, cols] : {std::tuple{"workers", &s[0], &kWorkerCols}, std::tuple{"cards", &s[1], &kCardCols},
                                          std::tuple{"devices", &s[3], &kDeviceCols}, std::tuple{"events", &s[2], &kEventCols}})
        if (auto e = rebuild_table_schema(db, table, *canonical, *cols))
            refused.push_back(fmt::format("migracja tabeli {}: {}", table, *e));
    return refused;
}

// Table names come from the fixed list above, never from data.
Status rebuild_table_schema(Db& db, const std::string& t, const std::string& canonical,
                            const std::vector<std::string>& expected) {
    // A table is rebuilt only when its stored CREATE text normalizes differently from the
    // canonical one.
    auto q = db.prepare("SELECT sql FROM sqlite_master WHERE type='table' AND name=?1");
    if (!q) return q.error();
    q->bind(1, t);
    // A missing table is not an error; there is nothing to migrate.
    if (q->step() != SQLITE_ROW) return std::nullopt;
    auto stored = q->opt_text(0);
    // Releases the sqlite_master query before the table is renamed.
    q = Result<Stmt>::fail("");
    // A NULL stored SQL text falls through to a rebuild.
    if (stored && normalize_schema_sql(*stored) == normalize_schema_sql(canonical)) return std::nullopt;
    logger()->info("Migracja schematu tabeli {} do postaci kanonicznej", t);
    Status err;
    auto current = table_columns(db, t, err);
    if (err) {
        logger()->error("Błąd odczytu kolumn tabeli {}: {}", t, *err);
        return err;
    }
    // Keeps the expected columns the old table also has, in the expected list's order.
    std::vector<std::string> common;
    for (const auto& c : expected)
        if (std::any_of(current.begin(), current.end(), [&](const std::string& x) { return iequals(x, c); }))
            common.push_back(c);
    if (common.empty()) {
        logger()->error("Brak wspólnych kolumn dla tabeli {} — pomijam migrację", t);
        return std::string("brak wspólnych kolumn");
    }
    std::string cols = fmt::format("{}", fmt::join(common, ", "));
    std::string old = "_" + t + "_old";
    int64_t before = count_rows(db, t);
    std::string batch = fmt::format(
        "PRAGMA foreign_keys = OFF;\nPRAGMA legacy_alter_table = ON;\nBEGIN;\nALTER TABLE {0} RENAME TO {1};\n{2}\n"
        "INSERT OR IGNORE INTO {0} ({3}) SELECT {3} FROM {1};\n",
        t, old, canonical, cols);
    auto fail = [&](const std::string& e) -> Status {
        logger()->error("Błąd migracji schematu tabeli {}: {}", t, e);
        db.exec("ROLLBACK; PRAGMA legacy_alter_table = OFF; PRAGMA foreign_keys = ON;");
        return e;
    };
    if (auto e = db.exec(batch.c_str())) return fail(*e);
    // Rows that collide with the canonical constraints would be lost: keep the old table instead.
    int64_t after = count_rows(db, t);
    // INSERT OR IGNORE silently skips rows that break UNIQUE or NOT NULL. For example, with 10
    // rows where two workers share first name, last name, position and department, after is 9. The
    // rebuild then rolls back and reports "1 z 10".
    if (after != before) {
        return fail(fmt::format("{} z {} wierszy koliduje z ograniczeniami tabeli — tabela pozostaje bez zmian",
                                before - after, before));
    }
    // The old copy is dropped only after the counts match, inside the same transaction.
    std::string tail = fmt::format("DROP TABLE {0};\nCOMMIT;\nPRAGMA legacy_alter_table = OFF;\nPRAGMA foreign_keys = ON;", old);
    if (auto e = db.exec(tail.c_str())) return fail(*e);
    return std::nullopt;
}

// Replaces the text _cards_old with cards in every stored schema object that mentions it. Returns
// true only when that rewrite ran without error. It returns false when nothing matched, the count
// failed or the rewrite failed; in the last two error cases failure is filled when given.
bool repair_cards_old_refs(Db& db, Status* failure) {
    auto q = db.prepare("SELECT COUNT(*) FROM sqlite_master WHERE type IN ('table','trigger','view','index') AND sql LIKE '%_cards_old%'");
    if (!q || q->step() != SQLITE_ROW) return false;
    int64_t n = q->i64(0);
    q = Result<Stmt>::fail("");
    if (n == 0) return false;
    logger()->info("Wykryto {} obiektów schematu z wiszącym odwołaniem do _cards_old — naprawa", n);
    // Direct UPDATEs of sqlite_master are refused unless writable_schema is on.
    if (auto e = db.exec("PRAGMA writable_schema = ON")) {
        logger()->error("Błąd włączenia writable_schema: {}", *e);
        if (failure) *failure = "naprawa odwołań _cards_old: " + *e;
        return false;
    }
    auto e = db.exec(
        "\n        PRAGMA foreign_keys = OFF;\n        BEGIN;\n        UPDATE sqlite_master\n            SET sql = replace(sql, '_cards_old', 'cards')\n            WHERE sql LIKE '%_cards_old%';\n        COMMIT;\n        PRAGMA foreign_keys = ON;\n    ");
    if (e) {
        logger()->error("Błąd naprawy odwołań _cards_old: {}", *e);
        if (failure) *failure = "naprawa odwołań _cards_old: " + *e;
        db.rollback_if_open();
        db.exec("PRAGMA foreign_keys = ON");
    }
    // writable_schema is turned off on both the success and the failure path.
    if (auto e2 = db.exec("PRAGMA writable_schema = OFF")) logger()->error("Błąd wyłączenia writable_schema: {}", *e2);
    return !e;
}

// Each group shares card_id, occurred_at, event_type and event_marker, and the group's smallest id
// survives. PARTITION BY places NULL card_ids in one group, so card-less copies are merged just as
// the no-card index needs. For example, with ids 5, 9 and 12 in one group, 9 and 12 are removed in
// favour of 5. All changes are made in one transaction, and any error rolls back every change.
Status remove_duplicate_events(Db& db) {
    // With both unique indexes in place no duplicate can exist.
    if (auto q = db.prepare("SELECT COUNT(*) FROM sqlite_master WHERE type='index' AND name IN ('idx_events_uniq_with_card','idx_events_uniq_no_card')");
        q && q->step() == SQLITE_ROW && q->i64(0) == 2)
        return std::nullopt;
    auto fail = [&](const std::string& e) -> Status {
        logger()->error("Błąd usuwania duplikatów events przed założeniem indeksów: {}", e);
        db.rollback_if_open();
        return "usuwanie duplikatów zdarzeń: " + e;
    };
    if (auto e = db.exec("BEGIN")) return fail(*e);
    auto q = db.prepare(
        "SELECT id, event_source, keep FROM (SELECT id, event_source, MIN(id) OVER (PARTITION BY card_id, occurred_at, "
        "event_type, event_marker) AS keep FROM events WHERE event_marker IS NOT NULL) WHERE keep != id");
    if (!q) return fail(q.error());
    struct Dup { int64_t id; std::optional<std::string> source; int64_t keep; };
    std::vector<Dup> dups;
    int rc;
    while ((rc = q->step()) == SQLITE_ROW) dups.push_back({q->i64(0), q->opt_text(1), q->i64(2)});
    if (rc != SQLITE_DONE) return fail(q->errmsg());
    q = Result<Stmt>::fail("");
    if (dups.empty()) {
        if (auto e = db.exec("COMMIT")) return fail(*e);
        return std::nullopt;
    }
    auto repoint = db.prepare("UPDATE events SET based_on_event_id = ?1 WHERE based_on_event_id = ?2");
    auto mark = db.prepare("UPDATE events SET event_source = 'DELETED' WHERE id = ?1 AND event_source = 'USB'");
    auto del = db.prepare("DELETE FROM events WHERE id = ?1");
    if (!repoint || !mark || !del) return fail(db.errmsg());
    // For each copy, events based on it are first pointed at the survivor so that no
    // based_on_event_id is left naming a deleted row. Then the copy is removed.
    for (const auto& d : dups) {
        repoint->reset();
        repoint->bind(1, d.keep).bind(2, d.id);
        if (auto e = repoint->run()) return fail(*e);
        // A removed copy the user had deleted or corrected keeps that state on the survivor.
        if (d.source && *d.source == "DELETED") {
            mark->reset();
            mark->bind(1, d.keep);
            if (auto e = mark->run()) return fail(*e);
        }
        del->reset();
        del->bind(1, d.id);
        if (auto e = del->run()) return fail(*e);
    }
    if (auto e = db.exec("COMMIT")) return fail(*e);
    logger()->info("Usunięto {} zduplikowanych zdarzeń", dups.size());
    return std::nullopt;
}

// Logs the page count first and then the remaining pages.
void log_backup_progress(int32_t remaining, int32_t pagecount) {
    logger()->debug("Progress: {} {} ", pagecount, remaining);
}

Status restore_db_from_file(const std::string& file_path, Db& db) {
    // The source is opened read-only, so the file being restored from is never written.
    auto src = Db::open(file_path, SQLITE_OPEN_READONLY);
    if (!src) return src.error();
    return backup_copy(*src, db);
}

}  // namespace vurnal::db
