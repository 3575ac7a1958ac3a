// Pairing of clock events into activities under both event schemes.
#include <QByteArray>
#include <QtGlobal>

#include <ctime>

#include <gtest/gtest.h>

#include "common/clock.h"

#include "report/civil_time.h"
#include "report/pairing.h"
#include "report_fixtures.h"

namespace vurnal::report {
namespace {

using namespace test;

// One clock read as the table gives it: a civil time as text, a marker, and a source, where
// "DELETED" marks a removed read.
struct Read {
    std::string when;
    std::string marker;
    std::string source = "USB";
};

// One expected activity, with times as civil time text and the duration in seconds.
struct Expected {
    std::string kind;
    std::string start;
    std::string end;
    int64_t duration;
    std::string notes;
};

// max_hours becomes limits.max_work_without_break in hours. break_warning is in minutes, and 0
// turns the break warning off, as the "no warning with the threshold 0" case shows.
struct PairingCase {
    std::string name;
    int32_t scheme;
    std::vector<Read> reads;
    std::vector<Expected> expected;
    int64_t max_hours = 24;
    int64_t break_warning = 0;
};

// Passed as limits.now. Under the simple scheme a read left open ends at this time and is credited
// 0 seconds.
const char* kNow = "2030-01-01 12:00:00";
const char* kLastDay = "2025-03-31 00:00:00";  // 00:00 of the range's last day

// Lets gtest print a parameter by its case name in failure messages.
std::ostream& operator<<(std::ostream& os, const PairingCase& c) { return os << c.name; }

class PairingTable : public ::testing::TestWithParam<PairingCase> {};

// Builds the events in table order with ids from 1, all for worker 7, and pairs them over March
// 2025. It then compares every field of every activity, including the name, id and card token that
// each activity carries from the worker's events.
TEST_P(PairingTable, GivesTheActivities) {
    const auto& c = GetParam();
    std::vector<db::Event> events;
    int64_t id = 1;
    // The event's model is set to the scheme under test, so the filter keeps it for that scheme.
    for (const auto& r : c.reads) events.push_back(event(id++, 7, r.when, r.marker, c.scheme, r.source));
    PairingLimits limits;
    limits.max_work_without_break = Seconds{c.max_hours * 3600};
    limits.break_warning_minutes = c.break_warning;
    limits.now = at(kNow);
    const auto acts = pair_events(7, "Jan Kowalski", events, c.scheme, ymd(2025, 3, 1), ymd(2025, 3, 31), limits);

    // An ASSERT, so that a wrong count stops the test before c.expected is indexed out of range.
    ASSERT_EQ(acts.size(), c.expected.size());
    for (size_t i = 0; i < acts.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& e = c.expected[i];
        EXPECT_EQ(acts[i].kind, e.kind);
        EXPECT_EQ(acts[i].start, at(e.start));
        EXPECT_EQ(acts[i].end, at(e.end));
        EXPECT_EQ(acts[i].duration.count(), e.duration);
        EXPECT_EQ(acts[i].notes, e.notes);
        EXPECT_EQ(acts[i].worker_name, "Jan Kowalski");
        EXPECT_EQ(acts[i].worker_id, 7);
        EXPECT_EQ(acts[i].card_token, "TAG7");
    }
}

// N1 to N9 are the note texts that pairing attaches to error and warned entries. The cases below
// refer to them by number.
const std::string N1 = "Błąd: Przerwa bez poprzedzającego Start";
const std::string N2 = "Błąd: Zdalny bez poprzedzającego Start";
const std::string N3 = "Błąd: Stop bez poprzedzającego Start";
const std::string N4 = "Błąd:podwójny Start";
const std::string N5 = "Błąd: brak Stop przed kolejnym Start";
const std::string N6 = "Błąd: podwójna Przerwa";
const std::string N7 = "Błąd: podwójne wyjście na pracę Zdalną";
const std::string N8 = "Błąd: przekroczono maksymalny czas pracy bez przerwy";
const std::string N9 = "Błąd: brak Stop (sesja niezamknięta)";

// Scheme 562 pairs reads in time order and ignores their markers, keeping seconds: 07:58:41 to
// 16:02:13 is 8 × 3600 + 3 × 60 + 32 = 29012 s. An odd last read stays open until now with 0 s. A
// pair that would cross midnight becomes a "Brak STOP" error ending at 23:59:59 of its own day,
// also with 0 s, and the next day's read starts a new pair. DELETED reads are removed before
// pairing.
INSTANTIATE_TEST_SUITE_P(
    Simple, PairingTable,
    ::testing::Values(
        PairingCase{"seconds kept, markers ignored",
                    562,
                    {{"2025-03-03 07:58:41", "NA_SIMPLE"}, {"2025-03-03 16:02:13", "Start"}},
                    {{"Work", "2025-03-03 07:58:41", "2025-03-03 16:02:13", 8 * 3600 + 3 * 60 + 32, ""}}},
        PairingCase{"odd read left open ends now",
                    562,
                    {{"2025-03-03 08:00:00", "NA"}, {"2025-03-03 12:00:00", "NA"}, {"2025-03-03 16:00:00", "NA"}},
                    {{"Work", "2025-03-03 08:00:00", "2025-03-03 12:00:00", 4 * 3600, ""},
                     {"Work", "2025-03-03 16:00:00", kNow, 0, ""}}},
        PairingCase{"missing stop at midnight credits nothing",
                    562,
                    {{"2025-03-03 22:00:00", "NA"}, {"2025-03-04 06:00:00", "NA"}},
                    {{"Błąd", "2025-03-03 22:00:00", "2025-03-03 23:59:59", 0, "Brak STOP"},
                     {"Work", "2025-03-04 06:00:00", kNow, 0, ""}}},
        PairingCase{"deleted reads are skipped",
                    562,
                    {{"2025-03-03 08:00:00", "NA"},
                     {"2025-03-03 10:00:00", "NA", "DELETED"},
                     {"2025-03-03 16:00:00", "NA"}},
                    {{"Work", "2025-03-03 08:00:00", "2025-03-03 16:00:00", 8 * 3600, ""}}}));

// Under 563 times round to the nearest minute: 08:00:29 gives 08:00 and 16:00:30 gives 16:01, so
// 481 min. A 130 min break over a 120 min threshold is warned when Start or Stop closes it, with
// the note quoting the actual minutes. N8 is added when work exceeds the limit (10 h over 8 h) but
// not when it equals it. Repeated Remote or Break reads extend the running period with N7 or N6.
// 23:59:45 rounds to next-day 00:00, giving exactly 4 h.
INSTANTIATE_TEST_SUITE_P(
    Typed, PairingTable,
    ::testing::Values(
        PairingCase{"times rounded to the minute",
                    563,
                    {{"2025-03-03 08:00:29", "Start"}, {"2025-03-03 16:00:30", "Stop"}},
                    {{"Work", "2025-03-03 08:00:00", "2025-03-03 16:01:00", 481 * 60, ""}}},
        PairingCase{"long break warned when work resumes",
                    563,
                    {{"2025-03-03 08:00:00", "Start"},
                     {"2025-03-03 10:00:00", "Break"},
                     {"2025-03-03 12:10:00", "Start"},
                     {"2025-03-03 16:00:00", "Stop"}},
                    {{"Work", "2025-03-03 08:00:00", "2025-03-03 10:00:00", 7200, ""},
                     {"Break", "2025-03-03 10:00:00", "2025-03-03 12:10:00", 130 * 60,
                      "Ostrzeżenie: czas przerwy przekroczył 130min"},
                     {"Work", "2025-03-03 12:10:00", "2025-03-03 16:00:00", 230 * 60, ""}},
                    24,
                    120},
        PairingCase{"no warning with the threshold 0",
                    563,
                    {{"2025-03-03 10:00:00", "Start"},
                     {"2025-03-03 10:00:00", "Break"},
                     {"2025-03-03 12:10:00", "Stop"}},
                    {{"Work", "2025-03-03 10:00:00", "2025-03-03 10:00:00", 0, ""},
                     {"Break", "2025-03-03 10:00:00", "2025-03-03 12:10:00", 130 * 60, ""}}},
        PairingCase{"break closed by stop is warned",
                    563,
                    {{"2025-03-03 08:00:00", "Start"},
                     {"2025-03-03 10:00:00", "Break"},
                     {"2025-03-03 12:10:00", "Stop"}},
                    {{"Work", "2025-03-03 08:00:00", "2025-03-03 10:00:00", 7200, ""},
                     {"Break", "2025-03-03 10:00:00", "2025-03-03 12:10:00", 130 * 60,
                      "Ostrzeżenie: czas przerwy przekroczył 130min"}},
                    24,
                    120},
        PairingCase{"break from idle keeps N1 at stop",
                    563,
                    {{"2025-03-03 10:00:00", "Break"}, {"2025-03-03 12:10:00", "Stop"}},
                    {{"Break", "2025-03-03 10:00:00", "2025-03-03 12:10:00", 130 * 60, N1}},
                    24,
                    120},
        PairingCase{"break from idle warned at start",
                    563,
                    {{"2025-03-03 10:00:00", "Break"},
                     {"2025-03-03 12:10:00", "Start"},
                     {"2025-03-03 13:00:00", "Stop"}},
                    {{"Break", "2025-03-03 10:00:00", "2025-03-03 12:10:00", 130 * 60,
                      "Ostrzeżenie: czas przerwy przekroczył 130min"},
                     {"Work", "2025-03-03 12:10:00", "2025-03-03 13:00:00", 50 * 60, ""}},
                    24,
                    120},
        PairingCase{"stop alone is an error entry",
                    563,
                    {{"2025-03-03 16:00:00", "Stop"}},
                    {{"Błąd", "2025-03-03 16:00:00", "2025-03-03 16:00:00", 0, N3}}},
        PairingCase{"double start on one date, then open to the end",
                    563,
                    {{"2025-03-03 08:00:00", "Start"}, {"2025-03-03 09:00:00", "Start"}},
                    {{"Błąd", "2025-03-03 08:00:00", "2025-03-03 09:00:00", 0, N4},
                     {"Work", "2025-03-03 09:00:00", kLastDay, 0, N9}}},
        PairingCase{"start on the next date without stop",
                    563,
                    {{"2025-03-03 08:00:00", "Start"},
                     {"2025-03-04 08:00:00", "Start"},
                     {"2025-03-04 16:00:00", "Stop"}},
                    {{"Błąd", "2025-03-03 08:00:00", "2025-03-04 08:00:00", 0, N5},
                     {"Work", "2025-03-04 08:00:00", "2025-03-04 16:00:00", 8 * 3600, ""}}},
        PairingCase{"work longer than the limit",
                    563,
                    {{"2025-03-03 08:00:00", "Start"}, {"2025-03-03 18:00:00", "Stop"}},
                    {{"Work", "2025-03-03 08:00:00", "2025-03-03 18:00:00", 10 * 3600, N8}},
                    8},
        PairingCase{"work exactly at the limit",
                    563,
                    {{"2025-03-03 08:00:00", "Start"}, {"2025-03-03 18:00:00", "Stop"}},
                    {{"Work", "2025-03-03 08:00:00", "2025-03-03 18:00:00", 10 * 3600, ""}},
                    10},
        PairingCase{"long remote closed by stop gets N8",
                    563,
                    {{"2025-03-03 08:00:00", "Remote"}, {"2025-03-03 18:00:00", "Stop"}},
                    {{"Remote", "2025-03-03 08:00:00", "2025-03-03 18:00:00", 10 * 3600, N8}},
                    8},
        PairingCase{"remote work and repeated markers",
                    563,
                    {{"2025-03-03 08:00:00", "Start"},
                     {"2025-03-03 09:00:00", "Remote"},
                     {"2025-03-03 10:00:00", "Remote"},
                     {"2025-03-03 11:00:00", "Break"},
                     {"2025-03-03 11:10:00", "Break"},
                     {"2025-03-03 11:30:00", "Remote"},
                     {"2025-03-03 12:00:00", "Stop"}},
                    {{"Work", "2025-03-03 08:00:00", "2025-03-03 09:00:00", 3600, ""},
                     {"Remote", "2025-03-03 09:00:00", "2025-03-03 11:00:00", 7200, N7},
                     {"Break", "2025-03-03 11:00:00", "2025-03-03 11:30:00", 1800, N6},
                     {"Remote", "2025-03-03 11:30:00", "2025-03-03 12:00:00", 1800, ""}}},
        PairingCase{"remote from idle, NA reads change nothing",
                    563,
                    {{"2025-03-03 08:00:00", "Remote"},
                     {"2025-03-03 09:00:00", "NA"},
                     {"2025-03-03 10:00:00", "Stop"}},
                    {{"Remote", "2025-03-03 08:00:00", "2025-03-03 10:00:00", 7200, N2}}},
        PairingCase{"work across midnight",
                    563,
                    {{"2025-03-03 22:00:00", "Start"}, {"2025-03-04 06:00:00", "Stop"}},
                    {{"Work", "2025-03-03 22:00:00", "2025-03-04 06:00:00", 8 * 3600, ""}}},
        PairingCase{"rounding carries into the next day",
                    563,
                    {{"2025-03-03 20:00:00", "Start"}, {"2025-03-03 23:59:45", "Stop"}},
                    {{"Work", "2025-03-03 20:00:00", "2025-03-04 00:00:00", 4 * 3600, ""}}},
        PairingCase{"deleted reads are skipped",
                    563,
                    {{"2025-03-03 08:00:00", "Start"},
                     {"2025-03-03 12:00:00", "Stop", "DELETED"},
                     {"2025-03-03 16:00:00", "Stop"}},
                    {{"Work", "2025-03-03 08:00:00", "2025-03-03 16:00:00", 8 * 3600, ""}}}));

// Model-572 events paired under schemes 572, 0 and 999 give no activities at all.
TEST(Pairing, OtherSchemesGiveNothing) {
    std::vector<db::Event> events = {event(1, 7, "2025-03-03 08:00:00", "Start", 572),
                                     event(2, 7, "2025-03-03 16:00:00", "Stop", 572)};
    for (int32_t scheme : {572, 0, 999})
        EXPECT_TRUE(pair_events(7, "J", events, scheme, ymd(2025, 3, 1), ymd(2025, 3, 31), {}).empty()) << scheme;
}

// Worker 8's earlier Start is ignored. The Stop at 2025-04-01 00:00 is outside the range and
// dropped, so the 23:59:59 Stop closes worker 7's Start, leaving exactly one activity.
TEST(Pairing, IgnoresOtherWorkersAndDatesOutsideTheRange) {
    std::vector<db::Event> events = {event(1, 8, "2025-03-03 07:00:00", "Start"),
                                     event(2, 7, "2025-03-03 08:00:00", "Start"),
                                     event(3, 7, "2025-04-01 00:00:00", "Stop"),
                                     event(4, 7, "2025-03-31 23:59:59", "Stop")};
    const auto acts = pair_events(7, "J", events, 563, ymd(2025, 3, 1), ymd(2025, 3, 31), {});
    ASSERT_EQ(acts.size(), 1u);
    EXPECT_EQ(acts[0].end, at("2025-04-01 00:00:00"));  // 23:59:59 rounds up
}

}  // namespace
}  // namespace vurnal::report

namespace vurnal::report {
namespace {

// The test clock is set to 10:00 of a July day counted on sys_days, which is UTC. Warsaw is two
// hours ahead in July, so the open period must end at 12:00 civil time and not at 10:00.
TEST(Pairing, OpenPeriodEndsAtTheMachinesCivilTime) {
    // Events are civil times; the end of a period left open must be one too.
    const QByteArray saved_tz = qgetenv("TZ");
    qputenv("TZ", "Europe/Warsaw");
    ::tzset();
    auto clock = std::make_shared<TestClock>(std::chrono::sys_days{ymd(2025, 7, 1)} + std::chrono::hours{10});
    // The previous process clock is kept so it can be reinstated. Otherwise other tests would run
    // on the test clock.
    const auto saved_clock = process_clock();
    set_process_clock(clock);

    std::vector<db::Event> events = {event(1, 7, "2025-07-01 08:00:00", "NA", 562)};
    // The empty braces leave limits.now unset, and the expected end shows that the open end then
    // comes from the process clock, converted to local time.
    const auto acts = pair_events(7, "J", events, 562, ymd(2025, 7, 1), ymd(2025, 7, 31), {});

    // The clock and TZ are restored before the assertions, because a failing ASSERT returns from
    // the test and would skip any restoring code placed after it.
    set_process_clock(saved_clock);
    if (saved_tz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved_tz);
    ::tzset();
    ASSERT_EQ(acts.size(), 1u);
    EXPECT_EQ(acts[0].end, test::at("2025-07-01 12:00:00"));
}

}  // namespace
}  // namespace vurnal::report
