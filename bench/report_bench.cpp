// Reports from a large events table: 100 workers with a month of events
// (November 2026) among 300 workers whose other events span ten years.
// The databases are generated once into the temporary folder and reused.
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>

#include "common/log.h"
#include "db/context.h"
#include "db/report_adapter.h"
#include "db/schema.h"
#include "db/state.h"

using namespace vurnal::db;
using namespace std::chrono;
namespace fs = std::filesystem;

namespace {

// Workers 1..100 get the November 2026 working days. Every worker of all 300 shares the older
// events.
constexpr int kMonthWorkers = 100;
constexpr int kAllWorkers = 300;
constexpr year_month_day kFirst = year{2026} / November / 1;
constexpr year_month_day kLast = year{2026} / November / 30;
// Markers for the older events, one marker per block of 300 events.
const char* const kMarkers[] = {"Start", "Break", "Start", "Stop"};

std::string worker_name(int w) { return fmt::format("Imię{} Nazwisko{}", w, w); }

// Splits t into the day and the time within it. For example, 2026-11-02 plus 7h 57min formats as
// "2026-11-02T07:57:00Z".
std::string stamp(sys_seconds t) {
    const auto day = floor<days>(t);
    const year_month_day d{day};
    const hh_mm_ss<seconds> h{t - day};
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", int(d.year()), unsigned(d.month()), unsigned(d.day()),
                       h.hours().count(), h.minutes().count(), h.seconds().count());
}

// A Status that holds a value is an error, and its text is thrown.
void must(const Status& s) {
    if (s) throw std::runtime_error(*s);
}

// `total` events: the month workers' weekdays of November 2026 (Start, Break,
// Start, Stop) and the rest spread from 2016 to October 2026 over all workers.
void generate(const fs::path& path, int64_t total) {
    auto opened = init_db_schema_at(path.string());
    if (!opened) throw std::runtime_error(opened.error());
    Db& db = *opened;
    // Synchronous writes are turned off and everything runs in one transaction. A failure throws
    // and leaves only the ".part" file made by bench_db.
    must(db.exec("PRAGMA synchronous = OFF"));
    must(db.exec("BEGIN"));
    for (int w = 1; w <= kAllWorkers; ++w) {
        // Worker w gets card w. The card statement binds ?1 twice, as both its id and its
        // worker_id.
        auto st = db.prepare("INSERT INTO workers (id, first_name, last_name) VALUES (?1, ?2, ?3)");
        st->bind(1, int64_t{w}).bind(2, fmt::format("Imię{}", w)).bind(3, fmt::format("Nazwisko{}", w));
        must(st->run());
        st = db.prepare("INSERT INTO cards (id, token, worker_id) VALUES (?1, ?2, ?1)");
        st->bind(1, int64_t{w}).bind(2, fmt::format("{:08X}", 0xC0DE0000 + w));
        must(st->run());
    }
    must(db.exec("INSERT INTO devices (id, mac, model_number, connection) VALUES (1, 'AA:BB:CC:DD:EE:01', 563, 1)"));
    // ?1 fills both card_id and worker_id, and every event uses device 1.
    auto ins = db.prepare("INSERT INTO events (card_id, worker_id, device_id, occurred_at, event_type, event_marker, "
                          "event_source) VALUES (?1, ?1, 1, ?2, 'RFID', ?3, 'USB')");
    if (!ins) throw std::runtime_error(ins.error());
    int64_t count = 0;
    // Binds, runs and resets the shared insert, then counts the row, so that count holds the
    // November events before the rest are spread.
    auto add = [&](int w, sys_seconds t, const char* marker) {
        ins->bind(1, int64_t{w}).bind(2, stamp(t)).bind(3, marker);
        must(ins->run());
        ins->reset();
        ++count;
    };
    // Skips Sundays (0) and Saturdays (6). November 2026 has 21 weekdays, so this adds 21 × 100 ×
    // 4 = 8,400 events.
    for (sys_days d = sys_days{kFirst}; d <= sys_days{kLast}; d += days{1}) {
        const unsigned wd = weekday{d}.c_encoding();
        if (wd == 0 || wd == 6) continue;
        for (int w = 1; w <= kMonthWorkers; ++w) {
            // A jitter of 0..9 minutes. For example, w = 3 on day 2 gives 5 minutes, so the events
            // fall at 08:00, 12:05, 12:35 and 16:05.
            const minutes jitter{(w + int(unsigned(year_month_day{d}.day()))) % 10};
            add(w, d + 7h + 55min + jitter, "Start");
            add(w, d + 12h + jitter, "Break");
            add(w, d + 12h + 30min + jitter, "Start");
            add(w, d + 16h + jitter, "Stop");
        }
    }
    const sys_seconds from = sys_days{year{2016} / January / 1};
    const sys_seconds to = sys_days{year{2026} / October / 31};
    // With total 1,000,000 this leaves 991,600 events to spread.
    const int64_t rest = total - count;
    for (int64_t i = 0; i < rest; ++i)
        add(int(1 + i % kAllWorkers), from + (to - from) * i / rest, kMarkers[(i / kAllWorkers) % 4]);
    must(db.exec("COMMIT"));
}

// Any existing file is reused as it is. A new one is written under ".part" and renamed only after
// generate returns, so an interrupted run never leaves a file at the final name.
fs::path bench_db(int64_t total) {
    const fs::path path = fs::temp_directory_path() / fmt::format("vurnal_bench_report_{}.db", total);
    if (fs::exists(path)) return path;
    fs::path part = path;
    part += ".part";
    fs::remove(part);
    generate(part, total);
    fs::rename(part, path);
    return path;
}

DbContext& context(int64_t total) {
    // One context per table size, opened on first use and kept until the process ends.
    static std::map<int64_t, std::unique_ptr<DbContext>> open;
    auto& ctx = open[total];
    if (!ctx) {
        auto db = open_db(bench_db(total).string());
        if (!db) throw std::runtime_error(db.error());
        ctx = std::make_unique<DbContext>();
        ctx->db = std::move(*db);
        // The report engine gets a callback that ignores the path it is given.
        ctx->report = make_report_engine([](const fs::path&) {});
    }
    return *ctx;
}

ReportOptions month() {
    ReportOptions o;
    o.scheme = 563;
    o.start = kFirst;
    o.end = kLast;
    o.work_limit = hours{10};
    o.break_warning_minutes = 45;
    return o;
}

const char* const kFormats[] = {"csv", "xlsx", "pdf"};

// detailed becomes report_kind, and format indexes kFormats (0 csv, 1 xlsx, 2 pdf). Each run
// overwrites the same file in the temporary folder.
ReportFileOptions file(int64_t detailed, int64_t format) {
    ReportFileOptions f;
    f.report_kind = int32_t(detailed);
    f.margin_top = f.margin_right = f.margin_bottom = f.margin_left = 10;
    f.format = kFormats[format];
    f.path = (fs::temp_directory_path() / fmt::format("vurnal_bench_report.{}", f.format)).string();
    f.header = {"Firma Sp. z o.o.", "ul. Długa 1", "00-001 Warszawa", "NIP 000-000-00-00", ""};
    return f;
}

// On failure, the benchmark is marked skipped and the result is nullptr.
ReportRowsPtr rows_of(benchmark::State& state, DbContext& ctx, int w) {
    auto rows = report_data_for_employee(ctx, worker_name(w), std::nullopt, month());
    if (!rows) {
        state.SkipWithError(rows.error().c_str());
        return nullptr;
    }
    return *rows;
}

// Summary or detailed report file of one worker or of 100 (one combined file).
void BM_Report(benchmark::State& state) {
    // ArgsProduct gives 2 × 3 × 2 = 12 runs.
    const int64_t detailed = state.range(0), format = state.range(1), workers = state.range(2);
    auto& ctx = context(1'000'000);
    const auto f = file(detailed, format);
    int next = 0;
    for (auto _ : state) {
        Status written;
        if (workers == 1) {
            // One-worker runs rotate over workers 1..100 on each iteration.
            const int w = 1 + next++ % kMonthWorkers;
            auto rows = rows_of(state, ctx, w);
            if (!rows) break;
            written = ctx.report->write_report(worker_name(w), *rows, month(), f);
        } else {
            WorkerReports all;
            // The 100-worker case reads every worker's rows inside the timed loop before writing
            // one combined file.
            for (int w = 1; w <= workers; ++w) {
                auto rows = rows_of(state, ctx, w);
                if (!rows) return;
                all.emplace_back(worker_name(w), rows);
            }
            written = ctx.report->write_combined(all, month(), f);
        }
        // A non-empty Status from a writer skips the run with its message.
        if (written) {
            state.SkipWithError(written->c_str());
            break;
        }
    }
    state.SetLabel(fmt::format("{} {}", detailed ? "detailed" : "summary", kFormats[format]));
}
BENCHMARK(BM_Report)
    ->ArgNames({"detailed", "format", "workers"})
    ->ArgsProduct({{0, 1}, {0, 1, 2}, {1, 100}})
    ->Unit(benchmark::kMillisecond);

// One worker's day rows as the report commands read them, by table size.
void BM_OneWorkerRows(benchmark::State& state) {
    auto& ctx = context(state.range(0));
    int next = 0;
    // Rotates over the month workers and stops at the first failed read.
    for (auto _ : state)
        if (!rows_of(state, ctx, 1 + next++ % kMonthWorkers)) break;
}
BENCHMARK(BM_OneWorkerRows)->ArgName("events")->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMicrosecond);

// The same rows from the whole events table (the reading the slice replaces);
// the first run also checks that both readings give the same rows.
void BM_OneWorkerRowsWholeTable(benchmark::State& state) {
    auto& ctx = context(state.range(0));
    const auto o = month();
    int next = 0;
    for (auto _ : state) {
        const int w = 1 + next++ % kMonthWorkers;
        // Reads the whole events table on every iteration, which is why this benchmark is limited
        // to three iterations.
        auto events = load_events(ctx.db);
        if (!events) {
            state.SkipWithError(events.error().c_str());
            break;
        }
        drop_inconsistent_events(*events);
        auto rows = ctx.report->day_rows(*events, w, worker_name(w), o, 0);
        // next is 1 only on the first iteration. There the whole-table rows must be non-empty and
        // equal to the sliced ones. Both are viewed as EngineRows, and dynamic_cast on a reference
        // throws if either is not.
        if (next == 1) {
            auto sliced = rows_of(state, ctx, w);
            const auto& a = dynamic_cast<const EngineRows&>(**rows).activities;
            if (!sliced || a.empty() || a != dynamic_cast<const EngineRows&>(*sliced).activities) {
                state.SkipWithError("whole-table and sliced rows differ");
                break;
            }
        }
    }
}
BENCHMARK(BM_OneWorkerRowsWholeTable)
    ->ArgName("events")
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // Selects the offscreen platform before the QGuiApplication is made, so no display is needed.
    // The application exists for every report run.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Lowers the "db" and "report" loggers to warnings so their output stays out of the timings.
    for (const char* name : {"db", "report"}) vurnal::log::get(name)->set_level(spdlog::level::warn);
    benchmark::Initialize(&argc, argv);
    // Unknown command-line arguments end the program with status 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
