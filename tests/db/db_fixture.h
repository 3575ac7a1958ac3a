/*
 * Builds the shared scaffolding for database tests: a process-wide Qt application, a uniquely
 * named temporary Documents folder and helpers that run SQL against a file directly. It adds a
 * sink that logs each UI callback as text and a Harness that starts a DbWorker on that folder with
 * a fixed clock. Tests send commands through Harness::run, which uses RefreshListCounts replies as
 * a barrier, so the database file and the sink can be inspected right after. The folder outlives
 * the worker because dir is the Harness's first member and is destroyed last.
 */
#pragma once
// Temporary folders, a recording sink and a running database worker for tests.
#include <QCoreApplication>
#include <QObject>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "db/schema.h"
#include "db/sink.h"
#include "db/sqlite.h"
#include "db/worker.h"

namespace vurnal::db::test {

// Returns the running QCoreApplication or creates one on first use; the statics keep argc and argv
// valid for the application's whole lifetime, as Qt requires, and every later call reuses the same
// object.
inline QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "db_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* a = QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return *static_cast<QCoreApplication*>(a);
}

struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::random_device rd;
        // Two random_device draws make the name; the Zenthrovak subfolder is created up front
        // because db() places the live database there.
        path = std::filesystem::temp_directory_path() / ("vurnal_db_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path / "Zenthrovak");
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    ~TempDir() { std::error_code ec; std::filesystem::remove_all(path, ec); }
    std::filesystem::path db() const { return path / "Zenthrovak" / "vurnal.db"; }
};

// Runs SQL on a file; fails the test on error.
inline void sql(const std::filesystem::path& file, const std::string& text) {
    // ASSERT_* in a void helper returns only from this function; the calling test keeps running
    // after the failure is recorded.
    auto db = Db::open(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_TRUE(db) << db.error();
    auto e = db->exec(text.c_str());
    ASSERT_FALSE(e) << *e;
}

// First column of every row, as text.
inline std::vector<std::string> column(const std::filesystem::path& file, const std::string& query) {
    std::vector<std::string> out;
    auto db = Db::open(file.string(), SQLITE_OPEN_READONLY);
    // Failures come back as a one-element vector with the message in angle brackets, so the test's
    // equality check fails and shows the reason; NULL values read as "NULL".
    if (!db) return {"<open failed: " + db.error() + ">"};
    auto st = db->prepare(query);
    if (!st) return {"<" + st.error() + ">"};
    while (st->step() == SQLITE_ROW) out.push_back(st->is_null(0) ? "NULL" : st->text(0));
    return out;
}
inline std::string scalar(const std::filesystem::path& file, const std::string& query) {
    auto c = column(file, query);
    return c.empty() ? "<none>" : c.front();
}

class RecordingSink : public DbUiSink {
public:
    std::vector<std::string> calls;  // "name:args" in arrival order
    std::shared_ptr<const UiLists> lists;
    std::vector<DeviceRow> devices;
    int refreshes = 0;
    int counts = 0;
    WorkerImportCounts import_counts;
    std::string import_warning;

    void log(std::string s) { calls.push_back(std::move(s)); }
    // Exact-match search of the log, so a test must spell out the whole entry, arguments included.
    bool has(const std::string& s) const { return std::find(calls.begin(), calls.end(), s) != calls.end(); }

    // Keeps only the latest lists snapshot; refreshes counts how many have arrived.
    void refresh_lists(std::shared_ptr<const UiLists> l) override { lists = std::move(l); ++refreshes; }
    void device_rows(std::vector<DeviceRow> rows) override { devices = std::move(rows); log("device_rows"); }
    void device_row_update(std::string mac, int32_t code, std::string text) override { log("device_row_update:" + mac + "," + std::to_string(code) + "," + text); }
    void on_worker_added(std::string n) override { log("on_worker_added:" + n); }
    void on_worker_deleted() override { log("on_worker_deleted"); }
    void on_tag_saved(std::string t) override { log("on_tag_saved:" + t); }
    void on_tag_deleted() override { log("on_tag_deleted"); }
    void on_tag_delete_blocked_events() override { log("blocked_events"); }
    void on_tag_delete_blocked_assigned(std::string t) override { log("blocked_assigned:" + t); }
    void ask_tag_reassignment(std::string t, std::string w) override { log("ask_reassign:" + t + "," + w); }
    void show_worker_tags(uint64_t request, std::vector<std::string> t) override {
        std::string s = "worker_tags:" + std::to_string(request) + ":";
        for (auto& x : t) s += x + ";";
        log(s);
    }
    void show_list_counts(int32_t w, int32_t e, int32_t c) override {
        // Each call raises counts, which Harness::sync compares with the number of
        // RefreshListCounts sent; these calls are not logged, so clearing calls does not disturb
        // that barrier.
        ++counts;
        last_counts = {w, e, c};
    }
    void show_worker_import_result(std::string warning, WorkerImportCounts n) override { import_warning = warning; import_counts = n; log("import_result"); }
    void show_worker_import_format_error() override { log("import_format_error"); }
    void registered_events(int32_t a, int32_t r) override { log("registered:" + std::to_string(a) + "," + std::to_string(r)); }
    void register_failed() override { log("register_failed"); }
    void event_not_saved(EventSaveFailure f) override {
        log(f == EventSaveFailure::event_changed ? "event_not_saved:changed" : "event_not_saved:failed");
    }
    void report_table_reply(ReportRowsPtr, std::string w) override { log("report_table:" + w); }
    void report_table_multi_reply(ReportRowsPtr) override { log("report_table_multi"); }
    void event_selection_reply(std::string id) override { log("selection:" + id); }
    void first_name_reply(std::string n) override { log("first_name:" + n); }
    void device_type(int32_t m) override { log("device_type:" + std::to_string(m)); }
    void import_done(int32_t w, int32_t c, int32_t e) override { log("import_done:" + std::to_string(w) + "," + std::to_string(c) + "," + std::to_string(e)); }
    void import_failed(std::string t) override { log("import_failed:" + t); }
    void database_read_failed(std::string t) override { log("read_failed:" + t); }
    void identity_merged(std::string o, std::string n) override { log("merged:" + o + "," + n); }
    void identity_merge_failed(std::string o, std::string t) override { log("merge_failed:" + o + "," + t); }
    void backup_finished(std::string r, bool ok) override { log(std::string("backup:") + r + "," + (ok ? "ok" : "fail")); }
    void export_failed(ExportKind k, std::string r) override { log("export_failed:" + std::to_string(int(k)) + "," + r); }

    std::array<int32_t, 3> last_counts{};
};

// Polls cond, processing Qt events for up to 20 ms between checks so that events queued for this
// thread can run; returns false once ms milliseconds have passed, 15 s by default.
inline bool wait_until(const std::function<bool()>& cond, int ms = 15000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A worker on a temporary Documents folder; `sync` waits until every command
// sent so far is done and its closures have run.
struct Harness {
    TempDir dir;
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    QObject window;
    std::optional<DbWorker> worker;
    // A fixed TestClock makes backup names and other time-based output repeatable.
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>(std::chrono::sys_days(std::chrono::year(2025) / 3 / 7) + std::chrono::hours(14) + std::chrono::minutes(5) + std::chrono::seconds(9));
    std::shared_ptr<ReportEngine> report;
    // Copied into DbConfig by start, so a test must fill it before calling start.
    std::vector<std::filesystem::path> export_folders;

    Harness() { app(); }
    ~Harness() { stop(); }
    void start() {
        // start syncs once, so the worker has answered a first count request before the test
        // continues.
        worker = start_db_worker(UiHandle(&window), sink, DbConfig{dir.path, clock, export_folders}, report);
        sync();
    }
    void stop() {
        if (!worker) return;
        // The sender is dropped before join, so the worker thread must finish on its own; pending
        // Qt events are then processed before the worker object is destroyed.
        worker->sender.reset();
        worker->thread.join();
        QCoreApplication::processEvents();
        worker.reset();
    }
    int counts_sent = 0;
    void send(DbCommand c) {
        // Each RefreshListCounts sent, whether by sync or by a test, raises the number of count
        // replies that sync waits for.
        if (std::holds_alternative<RefreshListCounts>(c)) ++counts_sent;
        // A returned value means the send failed, which fails the test.
        ASSERT_FALSE(worker->sender.send(std::move(c)).has_value());
    }
    void sync() {
        send(RefreshListCounts{});
        // Example: after start counts_sent is 1; run(X) sends X and another RefreshListCounts,
        // making it 2, and waits until the sink has seen two count replies, failing the test after
        // 15 s.
        ASSERT_TRUE(wait_until([&] { return sink->counts >= counts_sent; }));
    }
    void run(DbCommand c) {
        send(std::move(c));
        sync();
    }
    // Dereferences the latest snapshot, which is null until the worker has sent one.
    const UiLists& lists() const { return *sink->lists; }
    std::filesystem::path db() const { return dir.db(); }
};

}  // namespace vurnal::db::test
