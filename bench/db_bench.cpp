// Database worker costs with years of events: the re-read after a command,
// a bare read of the same rows, a 10,000-event fetch and the events table.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>

#include "db/context.h"
#include "db/rows.h"
#include "db/schema.h"
#include "db/state.h"

using namespace vurnal::db;
namespace fs = std::filesystem;

namespace {

constexpr const char* kEventQuery =
    "SELECT e.id, e.card_id, c.worker_id, e.occurred_at, e.event_type, e.event_marker, e.event_source, w.first_name, "
    "w.last_name, c.token, d.model_number, d.alias, d.mac, d.connection FROM events e LEFT JOIN cards c ON e.card_id = "
    "c.id LEFT JOIN workers w ON c.worker_id = w.id LEFT JOIN devices d ON e.device_id = d.id ORDER BY occurred_at DESC";

// Makes and returns the benchmark folder under the system temporary directory, creating the folder
// and its "Zenthrovak" subfolder if they are missing.
fs::path bench_dir() {
    auto d = fs::temp_directory_path() / "vurnal_db_bench";
    fs::create_directories(d / "Zenthrovak");
    return d;
}

// A database with 200 workers, 300 cards, 4 recorders and `n` events, built once per size.
std::string database_with(int64_t n) {
    // Keeps one path per event count for the whole process, so benchmarks of the same size share
    // one file and check it only once.
    static std::map<int64_t, std::string> made;
    if (auto it = made.find(n); it != made.end()) return it->second;
    auto path = (bench_dir() / ("events_" + std::to_string(n) + ".db")).string();
    // A file left by an earlier run is kept only if it opens and holds exactly n events; otherwise
    // it is deleted and built again.
    if (fs::exists(path)) {  // reuse a database of an earlier run
        auto old = Db::open(path, SQLITE_OPEN_READONLY);
        auto st = old ? old->prepare("SELECT COUNT(*) FROM events") : Result<Stmt>::fail("");
        if (st && st->step() == SQLITE_ROW && st->i64(0) == n) return made[n] = path;
    }
    fs::remove(path);
    auto db = init_db_schema_at(path);
    db->exec("BEGIN");
    // Workers 1..200 each get one card, and cards 201..300 get no worker (the CASE yields NULL).
    // Two of the four recorders are given an empty or NULL alias.
    db->exec("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 200) "
             "INSERT INTO workers (first_name, last_name, position, department) SELECT 'Imię' || i, 'Nazwisko' || i, 'Stanowisko', 'Dział' FROM k;"
             "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 300) "
             "INSERT INTO cards (token, worker_id) SELECT printf('%010X', i * 7919), CASE WHEN i <= 200 THEN i END FROM k;"
             "INSERT INTO devices (mac, alias, model_number, connection) VALUES ('AA:BB:CC:DD:EE:01', 'Biuro', 563, 2), "
             "('AA:BB:CC:DD:EE:02', '', 563, 3), ('AA:BB:CC:DD:EE:03', 'Hala', 562, 2), ('AA:BB:CC:DD:EE:04', NULL, 572, 3);");
    auto st = db->prepare("INSERT INTO events (card_id, device_id, occurred_at, event_type, event_marker, event_source) VALUES (?1, ?2, ?3, 'RFID', ?4, 'USB')");
    static const char* markers[] = {"Start", "Stop", "Break", "Remote"};
    // One transaction around all inserts, with one prepared statement reset for each row.
    for (int64_t i = 0; i < n; ++i) {
        // Events are 7 minutes apart. For example, i = 100000 gives minute 700000, which formats
        // as "2016-05-11T02:40:00Z". Days stay within 1..28, so every date is valid, and years
        // cycle over 2015..2024.
        int64_t minute = i * 7;
        char when[32];
        std::snprintf(when, sizeof when, "%04lld-%02lld-%02lldT%02lld:%02lld:00Z", 2015 + (long long)(minute / 525600) % 10,
                      1 + (long long)(minute / 43200) % 12, 1 + (long long)(minute / 1440) % 28, (long long)(minute / 60) % 24,
                      (long long)minute % 60);
        st->reset();
        // Cards cycle over all 300, so a third of the events belong to cards with no worker.
        // Devices alternate between 1 and 2, so recorders 3 and 4 get no events.
        st->bind(1, 1 + i % 300).bind(2, int64_t{1 + i % 2}).bind(3, std::string(when)).bind(4, markers[i % 4]);
        st->run();
    }
    db->exec("COMMIT");
    made[n] = path;
    return path;
}

// Dereferences the open result without a check, so the open must succeed.
Db open_bench(int64_t n) {
    auto db = open_db(database_with(n));
    return std::move(*db);
}

// Prepares and steps the whole query on each iteration. It reads all 14 columns of every row as
// bytes and as an integer, and the sum goes to DoNotOptimize so the reads are kept.
void BM_BareSequentialRead(benchmark::State& state) {
    auto db = open_bench(state.range(0));
    for (auto _ : state) {
        auto st = db.prepare(kEventQuery);
        int64_t bytes = 0;
        while (st->step() == SQLITE_ROW)
            for (int c = 0; c < 14; ++c) bytes += sqlite3_column_bytes(st->get(), c) + sqlite3_column_int64(st->get(), c);
        benchmark::DoNotOptimize(bytes);
    }
    // Reports events per second: every iteration covers all n rows.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ReReadAfterCommand(benchmark::State& state) {
    auto db = open_bench(state.range(0));
    for (auto _ : state) {
        auto names = list_names(db, 0);
        auto tags = list_tags(db, 0);
        auto s = load_db_state(db, static_cast<size_t>(state.range(0)));
        benchmark::DoNotOptimize(s.value().events.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Reloads once before timing, so each timed call is made on a context with no change since its
// reload.
void BM_UnchangedCommandCheck(benchmark::State& state) {
    DbContext ctx;
    ctx.db = open_bench(state.range(0));
    ctx.reload();
    for (auto _ : state) benchmark::DoNotOptimize(ctx.stale());
}

// Works on a copy, register.db, so the 10,000 inserted events per round never grow the shared
// source database.
void BM_RegisterEvents10k(benchmark::State& state) {
    auto src = database_with(state.range(0));
    auto path = (bench_dir() / "register.db").string();
    DbContext ctx;
    fs::remove(path);
    fs::copy_file(src, path);
    ctx.db = std::move(*open_db(path));
    int64_t round = 0;
    for (auto _ : state) {
        RegisterEvents cmd{563, {}, "AA:BB:CC:DD:EE:01"};
        cmd.entries.reserve(10000);
        for (int i = 0; i < 10000; ++i) {
            char when[32];
            // The month comes from round % 12 and the second from round / 12 % 60, so rounds get
            // different stamps. For example, round 0 with i = 1500 gives "2030-01-02T01:00:00Z".
            std::snprintf(when, sizeof when, "2030-%02d-%02dT%02d:%02d:%02dZ", 1 + (int)(round % 12), 1 + i / 1440 % 28, i / 60 % 24, i % 60, (int)(round / 12 % 60));
            // Tokens cycle over 50 values, 0000010000..0000010049.
            cmd.entries.push_back({when, "Start", "RFID", "00000" + std::to_string(10000 + i % 50)});
        }
        ++round;
        handle(std::move(cmd), ctx);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_BuildEventTable(benchmark::State& state) {
    auto db = open_bench(state.range(0));
    // The events are loaded once outside the timing, so only the row building is measured.
    auto events = load_events(db).value();
    EventFilter f;
    f.from_year = 2015;
    f.to_year = 2030;
    f.kind_filter = 2;
    f.selected_workers = {"Imię1 Nazwisko1", "Imię2 Nazwisko2"};
    EventRowTexts texts;
    for (auto _ : state) {
        auto rows = build_event_rows(events, f, texts);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_BareSequentialRead)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReReadAfterCommand)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnchangedCommandCheck)->Arg(100000)->Unit(benchmark::kMicrosecond);
// Limited to three iterations, because each one adds 10,000 events to the copy.
BENCHMARK(BM_RegisterEvents10k)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildEventTable)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// BENCHMARK_MAIN only defines main. The registrations below it still take effect, because
// BENCHMARK registers through static initializers at namespace scope.
BENCHMARK_MAIN();

namespace {
void BM_OctoberRepairScan(benchmark::State& state) {
    auto db = open_bench(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(repair_october_dates(db));
}
}  // namespace
BENCHMARK(BM_OctoberRepairScan)->Arg(100000)->Unit(benchmark::kMillisecond);

namespace {
// A command that adds a worker: the lists are read again, the events are not.
void BM_AddWorkerAndRefresh(benchmark::State& state) {
    auto src = database_with(state.range(0));
    auto path = (bench_dir() / "add_worker.db").string();
    fs::remove(path);
    fs::copy_file(src, path);
    DbContext ctx;
    ctx.db = std::move(*open_db(path));
    // Calls watch_changes before the first reload, and keeps that order for every handled command.
    ctx.watch_changes();
    ctx.reload();
    int64_t i = 0;
    for (auto _ : state) {
        // Each iteration adds a worker whose last name is the counter, so no two added workers
        // share a name.
        handle(AddWorker{"Nowy", std::to_string(i++), "", ""}, ctx);
        benchmark::DoNotOptimize(ctx.lists.get());
    }
}
}  // namespace
BENCHMARK(BM_AddWorkerAndRefresh)->Arg(1000000)->Unit(benchmark::kMillisecond);
