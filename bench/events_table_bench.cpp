// The events page's table rebuilt from a generated list of 300,000 events
// (100 workers, about eight years): the refresh after every database
// command, with the page's range on one month and on the whole range, and a
// sort of the month's rows.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "db/rows.h"
#include "db/sink.h"
#include "events_state.h"
#include "handlers/filter_state.h"
#include "list_models.h"
#include "offscreen_app.h"
#include "settings_state.h"
#include "shared_globals.h"

namespace {

using namespace vurnal;

constexpr int kWorkers = 100;
constexpr int kEvents = 300000;

// The list as the database worker posts it, shared with the table.
const db::EventList& posted() {
    static const db::EventList list = std::make_shared<const std::vector<db::Event>>([] {
        std::vector<db::Event> out;
        out.reserve(kEvents);
        const char* markers[] = {"Start", "Break", "Start", "Stop"};
        for (int i = kEvents - 1; i >= 0; --i) {  // newest first
            const int day = i / (kWorkers * 4);   // 4 events per worker a day
            const int worker = (i / 4) % kWorkers;
            db::Event e;
            e.id = i + 1;
            e.workerID = worker + 1;
            e.temp_workerName = "Imię" + std::to_string(worker) + " Nazwisko" + std::to_string(worker);
            e.temp_tag = "TAG" + std::to_string(worker);
            e.temp_device_model = 563;
            e.eventType = "RFID";
            e.eventMarker = markers[i % 4];
            char t[32];
            std::snprintf(t, sizeof t, "%04d-%02d-%02dT%02d:00:00Z", 2018 + day / 336, 1 + (day / 28) % 12,
                          1 + day % 28, 7 + i % 4 * 3);
            e.dateTime = t;
            e.eventSource = "USB";
            out.push_back(std::move(e));
        }
        return out;
    }());
    return list;
}
const std::vector<db::Event>& events() { return *posted(); }

struct Page {
    Page() {
        posted();  // generated once, outside the timings
        ensure_offscreen_app();
        QStringList names;
        for (int w = 0; w < kWorkers; ++w)
            names.append(QString::fromStdString("Imię" + std::to_string(w) + " Nazwisko" + std::to_string(w)));
        g.events_state()->worker_names()->replace(names);
        g.events_state()->selected_workers()->replace(QList<int>(kWorkers, 1));
        g.events_state()->set_device_type_code(563);
    }
    globals::SharedGlobals g;
};

void BM_RefreshOneMonth(benchmark::State& state) {
    Page page;
    page.g.events_state()->set_start_date({1, 3, 2019});
    page.g.events_state()->set_end_date({31, 3, 2019});
    for (auto _ : state) handlers::refresh_event_rows(page.g, posted());
    state.counters["rows"] = page.g.events_state()->event_rows()->count();
}
BENCHMARK(BM_RefreshOneMonth)->Unit(benchmark::kMillisecond);

void BM_RefreshWholeRange(benchmark::State& state) {
    Page page;
    page.g.events_state()->set_start_date({1, 1, 2000});
    page.g.events_state()->set_end_date({31, 12, 2099});
    for (auto _ : state) handlers::refresh_event_rows(page.g, posted());
    state.counters["rows"] = page.g.events_state()->event_rows()->count();
}
BENCHMARK(BM_RefreshWholeRange)->Unit(benchmark::kMillisecond);

// The database side's row builder alone, for comparison with the refresh.
void BM_BuildRowsWholeRange(benchmark::State& state) {
    db::EventFilter f;
    f.scheme = 563;
    for (int w = 0; w < kWorkers; ++w)
        f.selected_workers.push_back("Imię" + std::to_string(w) + " Nazwisko" + std::to_string(w));
    size_t rows = 0;
    for (auto _ : state) rows = db::build_event_rows(events(), f, db::EventRowTexts{}).size();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_BuildRowsWholeRange)->Unit(benchmark::kMillisecond);

void BM_SortWholeRangeByWorker(benchmark::State& state) {
    Page page;
    page.g.events_state()->set_start_date({1, 1, 2000});
    page.g.events_state()->set_end_date({31, 12, 2099});
    handlers::refresh_event_rows(page.g, posted());
    bool ascending = true;
    for (auto _ : state) {
        handlers::sort_event_table(*page.g.events_state(), 0, ascending);
        ascending = !ascending;
    }
}
BENCHMARK(BM_SortWholeRangeByWorker)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
