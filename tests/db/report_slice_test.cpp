// The events read for one worker's report (the range and the stretch around it
// that the engine asks for) pair into the same rows as the whole events table
// does.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <random>

#include "db/report_adapter.h"
#include "db/state.h"
#include "db_fixture.h"
#include "report/pairing.h"

using namespace vurnal::db;
using namespace vurnal::db::test;
using std::chrono::year_month_day;
namespace report = vurnal::report;

namespace {

constexpr int kWorkers = 4;

// A database of several workers with two cards each (card 2 moved from worker
// 1 to 2, card 9 without a worker), events without cards, corrections with
// `based_on_event_id`, deleted events, reads around midnight and at equal
// times, stored "YYYY-010-DD" dates (repairable, identical duplicates and
// collisions kept) and events in other years.
void fill(Db& db, uint32_t seed) {
    auto exec = [&](const std::string& q) { ASSERT_FALSE(db.exec(q.c_str())) << q; };
    exec("BEGIN");
    for (int w = 1; w <= kWorkers; ++w) exec(fmt::format("INSERT INTO workers (id, first_name, last_name) VALUES ({0}, 'W{0}', 'X')", w));
    for (int c = 1; c <= 2 * kWorkers; ++c)
        exec(fmt::format("INSERT INTO cards (id, token, worker_id) VALUES ({}, 'T{:02}', {})", c, c, (c + 1) / 2));
    exec("INSERT INTO cards (id, token, worker_id) VALUES (9, 'T09', NULL)");
    exec("INSERT INTO devices (id, mac, model_number) VALUES (1, 'M1', 562), (2, 'M2', 563), (3, 'M3', 572)");

    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    const char* markers[] = {"Start", "Stop", "Break", "Remote", "NA", "NA_SIMPLE", ""};
    const char* sources[] = {"USB", "USB", "USB", "APP", "DELETED", nullptr};
    const char* types[] = {"RFID", "RFID", "RFID", "RFID", "RFID", "Date", "PowerON"};
    // mostly late September to early November 2024, a few in 2023 and 2025
    auto when = [&]() {
        int year = pick(10) == 0 ? 2023 + 2 * pick(2) : 2024;
        int month = pick(10) == 0 ? 1 + pick(12) : 9 + pick(3);
        int day = 1 + pick(month == 9 || month == 11 ? 30 : 28);
        int hour = pick(4) == 0 ? (pick(2) ? 23 : 0) : 6 + pick(12);
        return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", year, month, day, hour, pick(60), pick(60));
    };
    auto insert = [&](const std::string& at, const std::string& card, const char* marker, const char* type,
                      const char* source, const std::string& based_on, int device) {
        exec(fmt::format("INSERT OR IGNORE INTO events (card_id, device_id, occurred_at, event_type, event_marker, "
                         "event_source, based_on_event_id) VALUES ({}, {}, '{}', '{}', {}, {}, {})",
                         card, device, at, type, *marker ? fmt::format("'{}'", marker) : "NULL",
                         source ? fmt::format("'{}'", source) : "NULL", based_on));
    };
    for (int i = 0; i < 1500; ++i) {
        const std::string card = pick(30) == 0 ? "NULL" : std::to_string(1 + pick(9));
        const char* source = sources[pick(6)];
        std::string based_on = (source && *source != 'U') ? std::to_string(1 + pick(i + 1)) : "NULL";
        const int device = 1 + pick(3);
        const char* marker = markers[device == 2 ? pick(4) : 4 + pick(3) % 2];
        if (pick(40) == 0) marker = markers[6];
        insert(when(), card, marker, types[pick(7)], source, based_on, device);
        // another card of the same worker at the same second
        if (pick(15) == 0 && card != "NULL" && card != "9") {
            auto at = db.prepare("SELECT occurred_at FROM events WHERE id = last_insert_rowid()");
            if (at && at->step() == SQLITE_ROW) {
                int c = std::stoi(card);
                insert(at->text(0), std::to_string(c % 2 ? c + 1 : c - 1), markers[pick(4)], "RFID", "USB", "NULL", 2);
            }
        }
    }
    // October dates stored as "YYYY-010-DD": plain, an identical duplicate of a
    // stored event, and a collision with different metadata.
    for (int i = 0; i < 24; ++i) {
        const std::string card = std::to_string(1 + i % 8);
        const std::string at = fmt::format("2024-010-{:02}T{:02}:{:02}:00Z", 1 + pick(31), 6 + pick(12), pick(60));
        const char* marker = markers[pick(4)];
        insert(at, card, marker, "RFID", "USB", "NULL", 2);
        if (i % 3 != 0) {
            std::string fixed = "2024-10-" + at.substr(9);
            insert(fixed, card, marker, "RFID", i % 3 == 1 ? "USB" : "APP", "NULL", 2);
        }
    }
    exec("UPDATE cards SET worker_id = 2 WHERE id = 2");
    exec("COMMIT");
}

struct Case {
    int64_t worker;
    int32_t scheme;
    year_month_day first, last;
};

year_month_day ymd(int y, unsigned m, unsigned d) { return std::chrono::year{y} / m / d; }

report::WorkerReport pair(const std::vector<Event>& events, const Case& c) {
    report::PairingLimits limits;
    limits.max_work_without_break = std::chrono::hours{10};
    limits.break_warning_minutes = 30;
    limits.now = report::CivilTime{} + std::chrono::hours{24 * 20000};
    return report::pair_events(c.worker, "W", events, c.scheme, c.first, c.last, limits);
}

// A copy of the database of `seed` (generated once per seed).
Db fresh(const TempDir& dir, const std::string& name, uint32_t seed) {
    const auto tmpl = dir.path / fmt::format("seed{}.db", seed);
    if (!std::filesystem::exists(tmpl)) {
        auto db = init_db_schema_at(tmpl.string());
        EXPECT_TRUE(db) << db.error();
        fill(*db, seed);
    }
    std::filesystem::copy_file(tmpl, dir.path / name);
    auto db = open_db((dir.path / name).string());
    EXPECT_TRUE(db) << db.error();
    return std::move(*db);
}

}  // namespace

TEST(ReportSlice, PairsLikeTheWholeTable) {
    const Case cases[] = {
        {1, 563, ymd(2024, 10, 1), ymd(2024, 10, 31)},   // the repaired month
        {2, 563, ymd(2024, 10, 1), ymd(2024, 10, 31)},   // worker holding the moved card
        {2, 562, ymd(2024, 9, 30), ymd(2024, 10, 1)},    // across a month end
        {3, 563, ymd(2024, 10, 15), ymd(2024, 10, 15)},  // one day
        {1, 563, ymd(2024, 2, 1), ymd(2024, 12, 31)},    // October inside a range from February
        {4, 563, ymd(2024, 1, 31), ymd(2024, 11, 2)},    // range from January
        {3, 562, ymd(2023, 3, 5), ymd(2025, 10, 10)},    // several years
        {4, 0, ymd(2024, 10, 1), ymd(2024, 10, 31)},     // no scheme
        {1, 563, ymd(2024, 11, 5), ymd(2024, 10, 5)},    // reversed range
        {5, 563, ymd(2024, 10, 1), ymd(2024, 10, 31)},   // no such worker
    };
    TempDir dir;
    for (uint32_t seed : {1u, 2u, 3u}) {
        int n = 0, paired = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(fmt::format("seed {} case {}", seed, n));
            // the slice runs first on its own copy: the whole-table reading repairs every stored date
            Db sliced_db = fresh(dir, fmt::format("s{}_{}.db", seed, n), seed);
            Db whole_db = fresh(dir, fmt::format("w{}_{}.db", seed, n++), seed);
            // with the stretch around the range that the engine asks for
            ReportOptions o;
            o.scheme = c.scheme;
            o.start = c.first;
            o.end = c.last;
            o.work_limit = std::chrono::hours{10};
            const EventSpan span = make_report_engine({})->events_needed(o);
            auto sliced = load_events_for_report(sliced_db, c.worker, span.first_day, span.last_day, span.past_last_day);
            auto whole = load_events(whole_db);
            ASSERT_TRUE(sliced) << sliced.error();
            ASSERT_TRUE(whole) << whole.error();
            drop_inconsistent_events(*sliced);
            drop_inconsistent_events(*whole);
            for (const auto& e : *sliced) EXPECT_EQ(e.workerID, c.worker) << e.id;
            const auto expected = pair(*whole, c);
            if (!expected.empty()) ++paired;
            EXPECT_EQ(pair(*sliced, c), expected);
        }
        EXPECT_GE(paired, 6) << "the fixture pairs too little";
    }
}

// Stored October dates of the slice are repaired in the table as the whole-table reading does.
TEST(ReportSlice, RepairsOctoberDatesOfTheSlice) {
    TempDir dir;
    Db db = fresh(dir, "o.db", 7);
    auto count = [&](const char* q) {
        auto st = db.prepare(q);
        return st && st->step() == SQLITE_ROW ? st->i64(0) : -1;
    };
    const char* broken = "SELECT COUNT(*) FROM events e JOIN cards c ON c.id = e.card_id WHERE c.worker_id = 1 AND occurred_at LIKE '2024-010-%'";
    ASSERT_GT(count(broken), 0);
    auto events = load_events_for_report(db, 1, ymd(2024, 10, 1), ymd(2024, 10, 31));
    ASSERT_TRUE(events) << events.error();
    // only collisions with different metadata stay, read with the repaired date
    const int64_t kept = count(broken);
    int64_t listed = 0;
    for (const auto& e : *events) {
        EXPECT_EQ(e.dateTime.size(), 20u) << e.dateTime;
        listed += count(fmt::format("SELECT COUNT(*) FROM events WHERE id = {} AND occurred_at LIKE '2024-010-%'", e.id).c_str());
    }
    EXPECT_EQ(listed, kept);
    for (size_t i = 1; i < events->size(); ++i) EXPECT_GE((*events)[i - 1].dateTime, (*events)[i].dateTime);
}

// The stretch past the last day ends where it is asked to: reading past the
// range costs those events only.
TEST(ReportSlice, ReadsOnlyTheStretchPastTheLastDay) {
    TempDir dir;
    auto db = init_db_schema_at((dir.path / "p.db").string());
    ASSERT_TRUE(db) << db.error();
    ASSERT_FALSE(db->exec("INSERT INTO workers (id, first_name, last_name) VALUES (1, 'A', 'B');"
                          "INSERT INTO cards (id, token, worker_id) VALUES (1, 'T1', 1);"
                          "INSERT INTO events (card_id, occurred_at, event_type, event_marker, event_source) VALUES "
                          "(1, '2026-10-31T23:59:59Z', 'RFID', 'Start', 'USB'),"
                          "(1, '2026-11-01T00:00:00Z', 'RFID', 'Stop', 'USB'),"
                          "(1, '2026-11-30T22:00:00Z', 'RFID', 'Start', 'USB'),"
                          "(1, '2026-12-01T07:59:59Z', 'RFID', 'Stop', 'USB'),"
                          "(1, '2026-12-01T08:00:00Z', 'RFID', 'Start', 'USB'),"
                          "(1, '2026-12-01T23:59:59Z', 'RFID', 'Stop', 'USB'),"
                          "(1, '2026-12-02T00:00:00Z', 'RFID', 'Start', 'USB');"));
    struct Stretch {
        std::chrono::seconds past;
        std::vector<std::string> last_read;  // newest first
    };
    const Stretch cases[] = {
        {std::chrono::seconds{0}, {"2026-11-30T22:00:00Z"}},
        {std::chrono::hours{8}, {"2026-12-01T07:59:59Z", "2026-11-30T22:00:00Z"}},
        {std::chrono::hours{24}, {"2026-12-01T23:59:59Z", "2026-12-01T08:00:00Z", "2026-12-01T07:59:59Z"}},
    };
    for (const auto& c : cases) {
        auto events = load_events_for_report(*db, 1, ymd(2026, 11, 1), ymd(2026, 11, 30), c.past);
        ASSERT_TRUE(events) << events.error();
        ASSERT_GE(events->size(), c.last_read.size());
        for (size_t i = 0; i < c.last_read.size(); ++i) EXPECT_EQ((*events)[i].dateTime, c.last_read[i]) << c.past.count();
        EXPECT_EQ(events->back().dateTime, "2026-11-01T00:00:00Z");
    }
}
