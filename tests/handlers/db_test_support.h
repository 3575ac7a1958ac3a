#pragma once
// A temporary HOME and read-only queries of a database file, for the tests
// that run the real database worker.
#include "handlers/db_sink.h"

#include <sqlite3.h>

#include <QTemporaryDir>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vurnal::handlers::testing {

using Rows = std::vector<std::vector<std::string>>;

// A fresh HOME, so that Documents and the settings file are the test's own.
inline void use_temp_home() {
    static QTemporaryDir dir;
    static const bool set = [] {
        qputenv("HOME", dir.path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DOCUMENTS_DIR");
        return true;
    }();
    (void)set;
}

// Every row of the query as texts; nullopt with the reason when the file or
// the statement cannot be read. The read waits up to `busy_wait_ms` for a
// writer's lock, as the program's connections do: a test reads while the
// database worker writes.
inline std::optional<Rows> read_db(const std::filesystem::path& file, const char* sql, std::string* error = nullptr,
                                   int busy_wait_ms = 5000) {
    sqlite3* db = nullptr;
    auto fail = [&](std::string why) -> std::optional<Rows> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return fail("cannot open " + file.string());
    }
    if (busy_wait_ms > 0) sqlite3_busy_timeout(db, busy_wait_ms);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::string why = sqlite3_errmsg(db);
        sqlite3_close(db);
        return fail(why);
    }
    Rows out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            const auto* t = sqlite3_column_text(st, i);
            row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
        }
        out.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Counts the replies to RefreshListCounts, which the worker serves in order.
class CountingSink final : public GlobalsDbSink {
public:
    using GlobalsDbSink::GlobalsDbSink;
    void show_list_counts(int32_t workers, int32_t events, int32_t cards) override {
        GlobalsDbSink::show_list_counts(workers, events, cards);
        ++count_replies;
    }
    int count_replies = 0;
};

}  // namespace vurnal::handlers::testing
