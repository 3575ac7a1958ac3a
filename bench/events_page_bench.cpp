// The events page's table over a database of 1,000,000 events (200 workers
// with a card each, 100 cards of nobody, two M563 recorders, 13 years), each
// timing beside its floor: a bare read of the same rows from the database
// (the same joins and filters, every column stepped over, nothing kept).
//   rows: the table for a month and for the whole range, as the UI thread
//         builds it from the list the database worker posted (the list posted
//         again after a range or selection change, and a new list after a
//         command that changed events);
//   sort: the whole range by each of the six columns;
//   selection: the whole range for another choice of ten workers;
//   screen: the texts of one screen of rows, which is all the view builds.
//   cmake -S . -B build-bench -G Ninja -DVURNAL_BUILD_BENCH=ON -DCMAKE_BUILD_TYPE=Release
//   cmake --build build-bench --target bench_events_page && build-bench/bench/bench_events_page
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "db/schema.h"
#include "db/sink.h"
#include "db/state.h"
#include "events_state.h"
#include "handlers/filter_state.h"
#include "list_models.h"
#include "offscreen_app.h"
#include "reports_state.h"
#include "settings_state.h"
#include "shared_globals.h"

namespace {

using namespace vurnal;
namespace fs = std::filesystem;

constexpr int64_t kEvents = 1'000'000;
constexpr const char* kColumns =
    "e.id, e.card_id, c.worker_id, e.occurred_at, e.event_type, e.event_marker, e.event_source, w.first_name, "
    "w.last_name, c.token, d.model_number, d.alias, d.mac, d.connection";

// The database, made once and kept between runs.
std::string database() {
    const fs::path dir = fs::temp_directory_path() / "vurnal_events_page_bench";
    fs::create_directories(dir);
    const std::string path = (dir / "events_1000000.db").string();
    if (fs::exists(path)) {
        auto old = db::Db::open(path, SQLITE_OPEN_READONLY);
        auto st = old ? old->prepare("SELECT COUNT(*) FROM events") : db::Result<db::Stmt>::fail("");
        if (st && st->step() == SQLITE_ROW && st->i64(0) == kEvents) return path;
    }
    fs::remove(path);
    auto db = db::init_db_schema_at(path);
    db->exec("BEGIN");
    db->exec("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 200) "
             "INSERT INTO workers (first_name, last_name, position, department) SELECT 'Imię' || i, 'Nazwisko' || i, "
             "'Stanowisko', 'Dział' FROM k;"
             "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 300) "
             "INSERT INTO cards (token, worker_id) SELECT printf('%010X', i * 7919), CASE WHEN i <= 200 THEN i END FROM k;"
             "INSERT INTO devices (mac, alias, model_number, connection) VALUES ('AA:BB:CC:DD:EE:01', 'Biuro', 563, 2), "
             "('AA:BB:CC:DD:EE:02', '', 563, 3);");
    auto st = db->prepare("INSERT INTO events (card_id, device_id, occurred_at, event_type, event_marker, event_source) "
                          "VALUES (?1, ?2, ?3, 'RFID', ?4, 'USB')");
    static const char* markers[] = {"Start", "Stop", "Break", "Remote"};
    for (int64_t i = 0; i < kEvents; ++i) {
        const int64_t minute = i * 7;
        char when[32];
        std::snprintf(when, sizeof when, "%04lld-%02lld-%02lldT%02lld:%02lld:00Z", 2012 + (long long)(minute / 525600),
                      1 + (long long)(minute / 43200) % 12, 1 + (long long)(minute / 1440) % 28,
                      (long long)(minute / 60) % 24, (long long)minute % 60);
        st->reset();
        st->bind(1, 1 + i % 300).bind(2, int64_t{1 + i % 2}).bind(3, std::string(when)).bind(4, markers[i % 4]);
        st->run();
    }
    db->exec("COMMIT");
    return path;
}

struct Range {
    const char* from;  // "YYYY-MM-DD"
    const char* to;
    globals::CalendarDate first, last;
};
const Range kMonth{"2019-03-01", "2019-03-31", {1, 3, 2019}, {31, 3, 2019}};
const Range kWhole{"2000-01-01", "2099-12-31", {1, 1, 2000}, {31, 12, 2099}};

// The posted list, the page's globals and the database, made once.
struct Page {
    Page() {
        ensure_offscreen_app();
        db = std::move(*db::open_db(database()));
        auto state = db::load_db_state(db);
        events = std::make_shared<const std::vector<db::Event>>(std::move(state->events));
        QStringList names;
        for (const auto& n : db::list_names(db, 0)) names.append(QString::fromStdString(n));
        QList<int> ids;
        for (int i = 0; i < names.size(); ++i) ids.append(i + 1);
        auto* ev = g.events_state();
        g.reports_state()->set_worker_selection_restored(true);
        ev->worker_names()->replace(names);
        g.reports_state()->worker_ids()->replace(ids);
        ev->set_device_type_code(563);
    }

    // Workers 1..200 by their flags; `all` or the ten from `first`.
    void select(bool all, int first = 0) {
        QList<int> flags(200, 0);
        for (int i = 0; i < 200; ++i) flags[i] = all || (i >= first && i < first + 10) ? 1 : 0;
        g.events_state()->selected_workers()->replace(flags);
    }
    // The same workers for the database: by the names the page lists at those places.
    std::string worker_ids(bool all, int first = 0) const {
        if (all) return "c.worker_id IS NOT NULL";
        std::string s = "w.first_name || ' ' || w.last_name IN (";
        const auto* names = g.events_state()->worker_names();
        for (int i = first; i < first + 10; ++i) s += (i > first ? ",'" : "'") + names->get(i).toStdString() + "'";
        return s + ")";
    }
    void set_range(const Range& r) {
        g.events_state()->set_start_date(r.first);
        g.events_state()->set_end_date(r.last);
    }

    // The same rows read from the database and stepped over; answers the count.
    int64_t bare_read(const Range& r, const std::string& workers) {
        auto st = db.prepare(std::string("SELECT ") + kColumns +
                             " FROM events e LEFT JOIN cards c ON e.card_id = c.id LEFT JOIN workers w ON c.worker_id = "
                             "w.id LEFT JOIN devices d ON e.device_id = d.id WHERE e.occurred_at >= ?1 AND "
                             "e.occurred_at < ?2 AND " + workers + " ORDER BY e.occurred_at DESC");
        st->bind(1, std::string(r.from)).bind(2, std::string(r.to) + "U");
        int64_t rows = 0, bytes = 0;
        while (st->step() == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < 14; ++c) bytes += sqlite3_column_bytes(st->get(), c) + sqlite3_column_int64(st->get(), c);
        }
        benchmark::DoNotOptimize(bytes);
        return rows;
    }

    int rows() const { return g.events_state()->event_rows()->count(); }

    db::Db db;
    db::EventList events;
    globals::SharedGlobals g;
};

Page& page() {
    static Page p;
    return p;
}

void floor_of(benchmark::State& state, const Range& r, bool all, int first = 0) {
    auto& p = page();
    int64_t rows = 0;
    for (auto _ : state) rows = p.bare_read(r, p.worker_ids(all, first));
    state.counters["rows"] = static_cast<double>(rows);
}

// The list posted again (a range or selection change): what is known of it is kept.
void rows_of(benchmark::State& state, const Range& r) {
    auto& p = page();
    p.select(true);
    p.set_range(r);
    handlers::refresh_event_rows(p.g, p.events);
    for (auto _ : state) handlers::refresh_event_rows(p.g, p.events);
    state.counters["rows"] = p.rows();
}

void BM_FloorMonth(benchmark::State& state) { floor_of(state, kMonth, true); }
void BM_RowsMonth(benchmark::State& state) { rows_of(state, kMonth); }
void BM_FloorWholeRange(benchmark::State& state) { floor_of(state, kWhole, true); }
void BM_RowsWholeRange(benchmark::State& state) { rows_of(state, kWhole); }

// A new list (after a command that changed events): the list is looked at once more.
void BM_RowsWholeRangeNewList(benchmark::State& state) {
    auto& p = page();
    p.select(true);
    p.set_range(kWhole);
    for (auto _ : state) {
        state.PauseTiming();
        p.g.events_state()->event_rows()->replace({});
        state.ResumeTiming();
        handlers::refresh_event_rows(p.g, p.events);
    }
    state.counters["rows"] = p.rows();
}

void BM_SortWholeRange(benchmark::State& state) {
    auto& p = page();
    p.select(true);
    p.set_range(kWhole);
    handlers::refresh_event_rows(p.g, p.events);
    bool ascending = true;
    for (auto _ : state) {
        handlers::sort_event_table(*p.g.events_state(), static_cast<int>(state.range(0)), ascending);
        ascending = !ascending;
    }
    state.counters["rows"] = p.rows();
}

void BM_FloorSelection(benchmark::State& state) { floor_of(state, kWhole, false, 50); }

void BM_RowsSelectionChange(benchmark::State& state) {
    auto& p = page();
    p.set_range(kWhole);
    int first = 0;
    for (auto _ : state) {
        state.PauseTiming();
        first = first == 50 ? 100 : 50;
        p.select(false, first);
        state.ResumeTiming();
        handlers::refresh_event_rows(p.g, p.events);
    }
    state.counters["rows"] = p.rows();
}

// One screen of rows (20) built for the view, deep in the whole range.
void BM_ScreenOfRows(benchmark::State& state) {
    auto& p = page();
    p.select(true);
    p.set_range(kWhole);
    handlers::refresh_event_rows(p.g, p.events);
    auto* model = p.g.events_state()->event_rows();
    int top = 300'000;
    for (auto _ : state) {
        top += 20;
        for (int r = top; r < top + 20; ++r)
            for (int role = Qt::UserRole + 1; role <= Qt::UserRole + 11; ++role)
                benchmark::DoNotOptimize(model->data(model->index(r), role));
    }
}

}  // namespace

BENCHMARK(BM_FloorMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowsMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorWholeRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowsWholeRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowsWholeRangeNewList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortWholeRange)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowsSelectionChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenOfRows)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
