#pragma once
// Thin RAII layer over the SQLite C API: one connection, prepared statements
// with bound parameters, errors as texts.
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace vurnal::db {

// A value or an error text.
template <class T>
class Result {
public:
    Result(T v) : v_(std::in_place_index<0>, std::move(v)) {}
    static Result fail(std::string e) { Result r; r.v_.template emplace<1>(std::move(e)); return r; }
    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    T& operator*() { return value(); }
    T* operator->() { return &value(); }
    const std::string& error() const { return std::get<1>(v_); }

private:
    Result() = default;
    std::variant<T, std::string> v_;
};

// Empty on success, else the error text.
using Status = std::optional<std::string>;

class Stmt;

class Db {
public:
    Db() = default;
    ~Db() { close(); }
    Db(Db&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
    Db& operator=(Db&& o) noexcept { if (this != &o) { close(); h_ = std::exchange(o.h_, nullptr); } return *this; }
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // Opens with the given flags; on failure the error text is returned.
    static Result<Db> open(const std::string& path, int flags);
    // Opens a file from outside: read-only, untrusted schema, defensive mode.
    static Result<Db> open_untrusted(const std::string& path);

    sqlite3* handle() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    void close();

    Status exec(const char* sql);
    Result<Stmt> prepare(std::string_view sql);
    std::string errmsg() const { return h_ ? sqlite3_errmsg(h_) : "brak połączenia"; }
    int extended_errcode() const { return h_ ? sqlite3_extended_errcode(h_) : 0; }
    int64_t changes() const { return sqlite3_changes64(h_); }
    int64_t total_changes() const { return sqlite3_total_changes64(h_); }
    int64_t last_insert_rowid() const { return sqlite3_last_insert_rowid(h_); }
    bool in_transaction() const { return h_ && !sqlite3_get_autocommit(h_); }
    void rollback_if_open() { if (in_transaction()) exec("ROLLBACK"); }

private:
    explicit Db(sqlite3* h) : h_(h) {}
    sqlite3* h_ = nullptr;
};

class Stmt {
public:
    Stmt() = default;
    Stmt(sqlite3* db, sqlite3_stmt* s) : db_(db), s_(s) {}
    ~Stmt() { if (s_) sqlite3_finalize(s_); }
    Stmt(Stmt&& o) noexcept : db_(o.db_), s_(std::exchange(o.s_, nullptr)) {}
    Stmt& operator=(Stmt&& o) noexcept { if (this != &o) { if (s_) sqlite3_finalize(s_); db_ = o.db_; s_ = std::exchange(o.s_, nullptr); } return *this; }
    Stmt(const Stmt&) = delete;

    Stmt& bind(int i, std::string_view v) { sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT); return *this; }
    Stmt& bind(int i, const char* v) { return bind(i, std::string_view(v)); }
    Stmt& bind(int i, const std::string& v) { return bind(i, std::string_view(v)); }
    Stmt& bind(int i, int64_t v) { sqlite3_bind_int64(s_, i, v); return *this; }
    Stmt& bind(int i, int32_t v) { sqlite3_bind_int64(s_, i, v); return *this; }
    Stmt& bind_null(int i) { sqlite3_bind_null(s_, i); return *this; }
    template <class T>
    Stmt& bind(int i, const std::optional<T>& v) { return v ? bind(i, *v) : bind_null(i); }

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return sqlite3_step(s_); }
    // Runs to completion; the error text on failure.
    Status run();
    void reset() { sqlite3_reset(s_); sqlite3_clear_bindings(s_); }

    bool is_null(int c) const { return sqlite3_column_type(s_, c) == SQLITE_NULL; }
    int type(int c) const { return sqlite3_column_type(s_, c); }
    int64_t i64(int c) const { return sqlite3_column_int64(s_, c); }
    std::string text(int c) const {
        auto p = reinterpret_cast<const char*>(sqlite3_column_text(s_, c));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s_, c))) : std::string();
    }
    std::optional<std::string> opt_text(int c) const { return is_null(c) ? std::nullopt : std::optional(text(c)); }
    std::optional<int64_t> opt_i64(int c) const { return type(c) == SQLITE_INTEGER ? std::optional(i64(c)) : std::nullopt; }
    std::string errmsg() const { return sqlite3_errmsg(db_); }
    sqlite3_stmt* get() const { return s_; }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* s_ = nullptr;
};

// Copies the main database into a file that must not exist yet.
Status vacuum_into(Db& db, const std::string& path);

// Copies the main database of `src` into the main database of `dst` with the
// online backup interface, 10 pages per step and 10 ms pauses; `progress`
// (remaining pages, page count) is called after every step when given.
Status backup_copy(Db& src, Db& dst, void (*progress)(int32_t remaining, int32_t pagecount) = nullptr);

}  // namespace vurnal::db
