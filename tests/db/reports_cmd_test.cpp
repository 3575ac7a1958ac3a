/*
 * Tests the report commands through the Harness with a FakeEngine that records each engine call as
 * a string. The tests can then check which worker reaches the engine, how many of its events are
 * passed on, and how many reports are joined or combined. SetUp gives Jan one tag, registers two
 * events, then moves the Stop event to device 1 with raw SQL. The last test swaps in the engine
 * from make_report_engine and checks the CSV file it writes.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "db/report_adapter.h"
#include "db_fixture.h"

using namespace vurnal::db;
using namespace vurnal::db::test;

namespace {
// Carries the ids of the events that day_rows kept for one worker.
struct Rows : ReportRows {
    std::vector<int64_t> ids;
};

// Records what the worker hands the engine.
class FakeEngine : public ReportEngine {
public:
    std::vector<std::string> calls;
    // Keeps only events whose workerID matches and logs 'rows:name:count'. After SetUp Jan's count
    // is 1, not 2.
    Result<ReportRowsPtr> day_rows(const std::vector<Event>& events, int64_t worker_id, const std::string& name,
                                   const ReportOptions&, int32_t) override {
        auto r = std::make_shared<Rows>();
        for (auto& e : events)
            if (e.workerID == worker_id) r->ids.push_back(e.id);
        calls.push_back("rows:" + name + ":" + std::to_string(r->ids.size()));
        return ReportRowsPtr(r);
    }
    // Logs how many per-worker reports reach join, e.g. 'join:2' when one of three names is
    // unknown.
    ReportRowsPtr join(const WorkerReports& reports) override {
        calls.push_back("join:" + std::to_string(reports.size()));
        return std::make_shared<Rows>();
    }
    // Logs the worker and report_kind and returns std::nullopt as the Status.
    Status write_report(const std::string& worker, const ReportRows&, const ReportOptions&, const ReportFileOptions& f) override {
        calls.push_back("write:" + worker + ":" + std::to_string(f.report_kind));
        return std::nullopt;
    }
    Status write_combined(const WorkerReports& r, const ReportOptions&, const ReportFileOptions&) override {
        calls.push_back("combined:" + std::to_string(r.size()));
        return std::nullopt;
    }
};

// Report options for scheme 563 over all of May 2024, the month of SetUp's events.
ReportOptions may2024() {
    ReportOptions o;
    o.scheme = 563;
    o.start = std::chrono::year(2024) / 5 / 1;
    o.end = std::chrono::year(2024) / 5 / 31;
    return o;
}
}  // namespace

class Reports : public ::testing::Test {
protected:
    Harness h;
    std::shared_ptr<FakeEngine> engine = std::make_shared<FakeEngine>();
    void SetUp() override {
        // The fake is installed before start(), and the fixture keeps its own pointer to read
        // calls afterwards.
        h.report = engine;
        h.start();
        h.run(AddWorker{"Jan", "Kowalski", "", ""});
        h.run(AddWorker{"Ewa", "Lis", "", ""});
        h.run(AddTag{"Jan Kowalski", "AB01"});
        h.run(InsertMac{562, 2, "AA:BB:CC:DD:EE:01"});
        h.run(RegisterEvents{0, {{"2024-05-02T08:00:00Z", "NA", "RFID", "AB01"}, {"2024-05-02T16:00:00Z", "Stop", "RFID", "AB01"}}, "x"});
        // a typed marker stored for a simple recorder: not listed, not reported
        sql(h.db(), "UPDATE events SET device_id = 1 WHERE event_marker = 'Stop'");
    }
};

TEST_F(Reports, TablesAndFiles) {
    h.run(GenerateReportTable{may2024(), "Jan Kowalski"});
    EXPECT_TRUE(h.sink->has("report_table:Jan Kowalski"));
    EXPECT_EQ(engine->calls.back(), "rows:Jan Kowalski:1");
    h.sink->calls.clear();
    // An unknown name sends nothing to the sink.
    h.run(GenerateReportTable{may2024(), "Nikt"});
    EXPECT_TRUE(h.sink->calls.empty());

    // 'Nikt' is dropped, so only two reports are joined.
    h.run(GenerateReportTableMulti{may2024(), {"Jan Kowalski", "Nikt", "Ewa Lis"}, {}});
    EXPECT_TRUE(h.sink->has("report_table_multi"));
    EXPECT_EQ(engine->calls.back(), "join:2");

    ReportFileOptions f;
    f.path = (h.dir.path / "raport.pdf").string();
    f.report_kind = 1;
    h.run(GenerateReportFile{may2024(), f, "Jan Kowalski"});
    EXPECT_EQ(engine->calls.back(), "write:Jan Kowalski:1");

    f.report_kind = 0;
    f.path = (h.dir.path / "raport_zbiorczy.xlsx").string();
    h.run(GenerateReportCombined{may2024(), f, {"Jan Kowalski", "Ewa Lis"}, {}});
    EXPECT_EQ(engine->calls.back(), "combined:2");
    // every format keeps one section per worker
    f.path = (h.dir.path / "raport_zbiorczy.csv").string();
    f.report_kind = 1;
    h.run(GenerateReportCombined{may2024(), f, {"Jan Kowalski", "Ewa Lis"}, {}});
    EXPECT_EQ(engine->calls.back(), "combined:2");
}

TEST_F(Reports, SharedDisplayNameNeedsTheWorkerId) {
    // A second 'Jan Kowalski' makes the name alone ambiguous.
    h.run(AddWorker{"Jan", "Kowalski", "Magazyn", ""});
    engine->calls.clear();
    h.run(GenerateReportTable{may2024(), "Jan Kowalski"});
    // An ambiguous name reaches no engine call.
    EXPECT_TRUE(engine->calls.empty());
    // MIN(id) is the first Jan, the one holding tag AB01 and its event.
    int64_t first = std::stoll(scalar(h.db(), "SELECT MIN(id) FROM workers"));
    h.run(GenerateReportTable{may2024(), "Jan Kowalski", first});
    EXPECT_EQ(engine->calls.back(), "rows:Jan Kowalski:1");
}

TEST(ReportEngineSeam, WritesACsvReportThroughTheEngine) {
    Harness h;
    int opened = 0;
    h.report = make_report_engine([&](const std::filesystem::path&) { ++opened; });
    h.start();
    h.run(AddWorker{"Jan", "Kowalski", "", ""});
    h.run(AddTag{"Jan Kowalski", "AB01"});
    h.run(RegisterEvents{0, {{"2024-05-02T08:00:00Z", "Start", "RFID", "AB01"}, {"2024-05-02T16:00:00Z", "Stop", "RFID", "AB01"}}, "x"});
    ReportFileOptions f;
    f.path = (h.dir.path / "raport.csv").string();
    h.run(GenerateReportFile{may2024(), f, "Jan Kowalski"});
    std::ifstream in(f.path);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Only the surname is checked, so the test holds whatever layout the real engine gives the
    // file.
    EXPECT_NE(text.find("Kowalski"), std::string::npos) << text;
}
