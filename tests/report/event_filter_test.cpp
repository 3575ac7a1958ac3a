// Which of a worker's events a report pairs, and in which order.
#include <gtest/gtest.h>

#include "report/event_filter.h"
#include "report/pairing.h"
#include "report_fixtures.h"

namespace vurnal::report {
namespace {

using namespace test;

// Collects the ids in the order select_report_events returned them, so each expectation checks the
// order as well as which events were kept.
std::vector<int64_t> ids(const std::vector<const db::Event*>& evs) {
    std::vector<int64_t> out;
    for (const auto* e : evs) out.push_back(e->id);
    return out;
}

// Of the seven events only id 7 is kept. The worker's four events with a bad marker or a bad date
// each log one warning. The PowerON read and worker 8's event are dropped without any log line.
TEST(EventFilter, DropsUnusableEventsOfTheWorkerWithWarnings) {
    LogCapture log("report");
    // The log expects the marker warning for this event, so being outside the range does not stop
    // that warning from being written.
    auto capitals = event(1, 7, "2024-01-05 08:00:00", "START");  // outside the range as well
    auto no_z = event(2, 7, "2024-03-01 08:00:00", "Start");
    // With no trailing Z the stored text no longer parses, and the warning quotes the raw text
    // exactly as it is stored.
    no_z.dateTime = "2024-03-01T08:00:00";
    auto bad_day = event(3, 7, "2024-02-30 08:00:00", "Start");
    auto not_card = event(4, 7, "2024-03-01 09:00:00", "Start");
    not_card.eventType = "PowerON";
    auto empty_marker = event(5, 7, "2024-03-01 10:00:00", "");
    auto other_worker = event(6, 8, "2024-03-01 10:00:00", "START");
    const auto good = event(7, 7, "2024-03-01 11:00:00", "Start");
    std::vector<db::Event> events = {capitals, no_z, bad_day, not_card, empty_marker, other_worker, good};

    // Asks for worker 7 under scheme 563 for March 2024. Ids 1 and 2 through 6 are all rejected,
    // each for its own reason.
    EXPECT_EQ(ids(select_report_events(events, 7, 563, ymd(2024, 3, 1), ymd(2024, 3, 31))),
              std::vector<int64_t>{7});
    const std::string marker = " — brak lub nieprawidłowe oznaczenie zdarzenia";
    EXPECT_TRUE(log.contains("Raport: pomijam zdarzenie id=1 pracownika 7" + marker));
    EXPECT_TRUE(log.contains("Raport: pomijam zdarzenie id=5 pracownika 7" + marker));
    EXPECT_TRUE(log.contains("Raport: pomijam zdarzenie id=2 pracownika 7 — nieprawidłowa data: 2024-03-01T08:00:00"));
    EXPECT_TRUE(log.contains("Raport: pomijam zdarzenie id=3 pracownika 7 — nieprawidłowa data: 2024-02-30T08:00:00Z"));
    // An exact count, so a warning for either of the silently dropped events would fail the test.
    EXPECT_EQ(log.lines().size(), 4u);  // nothing for the non-card read or the other worker
}

// The range ends are whole days. 2024-02-29 23:59:59 and 2024-04-01 00:00:00 fall outside it.
// 00:00:00 on the first day and 23:59:59 on the last day fall inside it.
TEST(EventFilter, RangeEndsAreDays) {
    std::vector<db::Event> events = {event(1, 7, "2024-02-29 23:59:59", "Start"),
                                     event(2, 7, "2024-03-01 00:00:00", "Start"),
                                     event(3, 7, "2024-03-31 23:59:59", "Stop"),
                                     event(4, 7, "2024-04-01 00:00:00", "Stop")};
    EXPECT_EQ(ids(select_report_events(events, 7, 563, ymd(2024, 3, 1), ymd(2024, 3, 31))),
              (std::vector<int64_t>{2, 3}));
}

// Each row gives the event's model, marker and source, the scheme asked for, and whether the event
// counts. For example, an APP read with model -1 and marker NA counts under 562 but not under 563,
// while the same read marked Start counts only under 563. A model-563 Start read counts under
// scheme 0, and scheme 700 rejects the row tried with it.
TEST(EventFilter, SchemeTest) {
    struct Case {
        int32_t model;
        std::string marker;
        std::string source;
        int32_t scheme;
        bool in;
    };
    const Case cases[] = {
        {-1, "NA", "APP", 562, true},     {-1, "NA", "APP", 563, false},    {-1, "Start", "APP", 563, true},
        {-1, "Start", "APP", 562, false}, {572, "Start", "USB", 562, true}, {572, "Start", "USB", 563, false},
        {563, "NA_SIMPLE", "USB", 562, true}, {563, "NA_SIMPLE", "USB", 563, false},
        {562, "Start", "USB", 563, false}, {563, "Start", "USB", 0, true}, {562, "NA", "APP", 700, false},
    };
    // Every case uses worker 7 and a date inside the range, so only model, marker, source and
    // scheme decide the result.
    for (const auto& c : cases) {
        const auto ev = event(1, 7, "2024-03-01 08:00:00", c.marker, c.model, c.source);
        // The streamed fields identify the failing row, because the loop itself gives no case
        // name.
        EXPECT_EQ(event_in_report_range(ev, 7, c.scheme, ymd(2024, 3, 1), ymd(2024, 3, 31)), c.in)
            << c.model << " " << c.marker << " " << c.source << " " << c.scheme;
    }
}

// Ids 4, 3 and 2 share 2024-03-01 08:00 and come out in that given order, followed by id 5 from
// the next day, so the sort is by time and stable. The DELETED event with id 3 is still selected
// and still counted.
TEST(EventFilter, SortKeepsTheGivenOrderOfEqualTimesAndCountsDeleted) {
    LogCapture log("report");
    std::vector<db::Event> events = {event(5, 7, "2024-03-02 08:00:00", "Stop"),
                                     event(4, 7, "2024-03-01 08:00:00", "Start"),
                                     event(3, 7, "2024-03-01 08:00:00", "Stop", 563, "DELETED"),
                                     event(2, 7, "2024-03-01 08:00:00", "Break")};
    EXPECT_EQ(ids(select_report_events(events, 7, 563, ymd(2024, 3, 1), ymd(2024, 3, 31))),
              (std::vector<int64_t>{4, 3, 2, 5}));
    // Called only for its log lines, and its result is discarded. The empty braces give default
    // limits, and the log reports all four events, including the deleted one.
    pair_events(7, "J", events, 563, ymd(2024, 3, 1), ymd(2024, 3, 31), {});
    EXPECT_TRUE(log.contains("Device type: 563"));
    EXPECT_TRUE(log.contains("Generating report for employee ID 7: found 4 events"));
}

}  // namespace
}  // namespace vurnal::report
