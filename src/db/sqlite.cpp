/*
 * Implements the out-of-line parts of the SQLite wrapper: opening connections (plain, or read-only
 * and hardened for outside files), running SQL text, preparing statements, stepping a statement to
 * its end, and two whole-database copies, one through VACUUM INTO and one through the online
 * backup interface. Every failure comes back as a text, taken from the connection's message when
 * there is one and from the result code's text otherwise.
 */
#include "db/sqlite.h"

#include <chrono>
#include <thread>

namespace vurnal::db {

Result<Db> Db::open(const std::string& path, int flags) {
    sqlite3* h = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &h, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite may hand back a handle that holds the message even when the open fails; without
        // one, the code's generic text is used, and the handle is closed either way.
        std::string e = h ? sqlite3_errmsg(h) : sqlite3_errstr(rc);
        sqlite3_close(h);
        return Result<Db>::fail(e);
    }
    // Extended codes let callers tell a UNIQUE violation (SQLITE_CONSTRAINT_UNIQUE) from other
    // constraint failures through extended_errcode.
    sqlite3_extended_result_codes(h, 1);
    // A lock held by another connection (a copy, a reader) is waited for
    // instead of failing the command at once.
    sqlite3_busy_timeout(h, 5000);
    return Db(h);
}

Result<Db> Db::open_untrusted(const std::string& path) {
    auto r = open(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX);
    if (!r) return r;
    sqlite3* h = r->handle();
    int off = 0, on = 1;
    // When any setting is refused, the error is returned and the connection in `r` is closed by
    // its destructor.
    if (sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, off, nullptr) != SQLITE_OK ||
        sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, on, nullptr) != SQLITE_OK ||
        sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_TRIGGER, off, nullptr) != SQLITE_OK ||
        sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_VIEW, off, nullptr) != SQLITE_OK)
        return Result<Db>::fail(r->errmsg());
    return r;
}

void Db::close() {
    if (h_) sqlite3_close_v2(h_);
    h_ = nullptr;
}

Status Db::exec(const char* sql) {
    char* err = nullptr;
    // The message that sqlite3_exec allocates is freed here; when it gives none, the connection's
    // message is used.
    if (sqlite3_exec(h_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string e = err ? err : errmsg();
        sqlite3_free(err);
        return e;
    }
    return std::nullopt;
}

Result<Stmt> Db::prepare(std::string_view sql) {
    sqlite3_stmt* s = nullptr;
    // The view's length is passed, so the text need not end with a zero; only its first statement
    // is compiled.
    if (sqlite3_prepare_v2(h_, sql.data(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK)
        return Result<Stmt>::fail(errmsg());
    return Stmt(h_, s);
}

Status Stmt::run() {
    int rc;
    while ((rc = step()) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) return errmsg();
    return std::nullopt;
}

Status vacuum_into(Db& db, const std::string& path) {
    // The target path is bound as a parameter, so quotes in it need no escaping.
    auto st = db.prepare("VACUUM INTO (?1)");
    if (!st) return st.error();
    st->bind(1, path);
    return st->run();
}

Status backup_copy(Db& src, Db& dst, void (*progress)(int32_t, int32_t)) {
    sqlite3_backup* b = sqlite3_backup_init(dst.handle(), "main", src.handle(), "main");
    if (!b) return dst.errmsg();
    int rc;
    while (true) {
        rc = sqlite3_backup_step(b, 10);
        if (progress) progress(sqlite3_backup_remaining(b), sqlite3_backup_pagecount(b));
        if (rc == SQLITE_DONE) break;
        // OK, BUSY and LOCKED all pause and try again with no limit; any other code ends the loop,
        // and after finish the error text is built from that code.
        if (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        break;
    }
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) return std::string(sqlite3_errstr(rc));
    return std::nullopt;
}

}  // namespace vurnal::db
