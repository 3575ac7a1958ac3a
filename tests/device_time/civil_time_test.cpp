/*
 * Checks the civil-time helpers against the last-Sunday daylight-saving rule. It covers transition
 * dates for 2024–2027 and the UTC offset switching at 01:00 UTC in March and October. It covers
 * UTC-to-wall-time conversion across a day or year end, and the spring gap and autumn repeat when
 * mapping wall time back to UTC. It also checks the single instant and elapsed time chosen for
 * stored wall-clock times.
 */
#include <gtest/gtest.h>

#include "device/time/civil_time.h"
#include "common/polish_time.h"

namespace vurnal::device {
namespace {

using namespace std::chrono;

TEST(CivilTime, LastSundayOfMarchAndOctober) {
    struct Case { int year; unsigned month; unsigned day; };
    // Each year contributes its March and October date; 2027-10-31 checks a month whose last day
    // is itself a Sunday.
    for (const Case c : {Case{2024, 3, 31}, Case{2024, 10, 27}, Case{2025, 3, 30}, Case{2025, 10, 26},
                         Case{2026, 3, 29}, Case{2026, 10, 25}, Case{2027, 3, 28}, Case{2027, 10, 31}}) {
        const auto d = last_sunday_of_month(c.year, c.month);
        EXPECT_EQ(d, year(c.year) / month(c.month) / day(c.day)) << c.year << "-" << c.month;
    }
}

// Each change takes effect exactly at 01:00:00 UTC; one second earlier the old offset (+1 in
// March, +2 in October) still applies, and late December stays at +1.
TEST(CivilTime, OffsetSwitchesAtOneUtcOnBothChanges) {
    struct Case { UtcSeconds t; int offset; };
    const Case cases[] = {
        {make_utc(2025, 1, 15, 12, 0, 0), 1},   {make_utc(2025, 3, 30, 0, 59, 59), 1},
        {make_utc(2025, 3, 30, 1, 0, 0), 2},    {make_utc(2025, 10, 26, 0, 59, 59), 2},
        {make_utc(2025, 10, 26, 1, 0, 0), 1},   {make_utc(2024, 3, 31, 0, 59, 59), 1},
        {make_utc(2024, 3, 31, 1, 0, 0), 2},    {make_utc(2027, 10, 31, 0, 59, 59), 2},
        {make_utc(2027, 10, 31, 1, 0, 0), 1},   {make_utc(2026, 12, 31, 23, 30, 0), 1},
    };
    // The failure message prints the UTC instant as civil text by reusing its epoch count as a
    // local time.
    for (const auto& c : cases) EXPECT_EQ(local_utc_offset(c.t), hours(c.offset)) << civil_text(local_seconds(c.t.time_since_epoch()));
}

// 23:30:05 UTC on 31 December plus the one-hour winter offset lands in the next year; 22:00 UTC in
// July plus two hours crosses midnight.
TEST(CivilTime, UtcToCivilCrossesTheYear) {
    EXPECT_EQ(civil_text(utc_to_civil(make_utc(2025, 12, 31, 23, 30, 5))), "2026-01-01 00:30:05");
    EXPECT_EQ(civil_text(utc_to_civil(make_utc(2025, 7, 1, 22, 0, 0))), "2025-07-02 00:00:00");
}

// On 2025-03-30 the wall clock jumps from 02:00 to 03:00, so 02:30 never occurs; on 2025-10-26 it
// falls back from 03:00 to 02:00, so 02:30 occurs twice, and the later instant (offset +1) is
// listed first.
TEST(CivilTime, SpringGapHasNoCandidateAutumnRepeatHasTwo) {
    EXPECT_TRUE(civil_to_utc_candidates(make_civil(2025, 3, 30, 2, 30, 0)).empty());
    const auto two = civil_to_utc_candidates(make_civil(2025, 10, 26, 2, 30, 0));
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], make_utc(2025, 10, 26, 1, 30, 0));
    EXPECT_EQ(two[1], make_utc(2025, 10, 26, 0, 30, 0));
    // An ordinary summer time has one candidate, two hours behind the wall time.
    const auto one = civil_to_utc_candidates(make_civil(2025, 6, 1, 12, 0, 0));
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], make_utc(2025, 6, 1, 10, 0, 0));
}

// The instant a stored wall-clock time stands for: the repeated autumn hour at
// its first occurrence, the skipped spring hour at the change; later wall
// times never map to earlier instants.
TEST(CivilTime, InstantOfAWallClockTime) {
    // For the 2026 spring change every wall time from 02:00 through 03:00 maps to 01:00 UTC; for
    // the autumn change 02:00–02:59:59 maps at offset +2 and 03:00 maps to 02:00 UTC.
    struct Case { CivilTime civil; UtcSeconds utc; };
    const Case cases[] = {
        {make_civil(2026, 1, 10, 12, 0, 0), make_utc(2026, 1, 10, 11, 0, 0)},
        {make_civil(2026, 7, 10, 12, 0, 0), make_utc(2026, 7, 10, 10, 0, 0)},
        {make_civil(2026, 3, 29, 1, 59, 59), make_utc(2026, 3, 29, 0, 59, 59)},
        {make_civil(2026, 3, 29, 2, 0, 0), make_utc(2026, 3, 29, 1, 0, 0)},
        {make_civil(2026, 3, 29, 2, 59, 59), make_utc(2026, 3, 29, 1, 0, 0)},
        {make_civil(2026, 3, 29, 3, 0, 0), make_utc(2026, 3, 29, 1, 0, 0)},
        {make_civil(2026, 10, 25, 1, 59, 59), make_utc(2026, 10, 24, 23, 59, 59)},
        {make_civil(2026, 10, 25, 2, 0, 0), make_utc(2026, 10, 25, 0, 0, 0)},
        {make_civil(2026, 10, 25, 2, 59, 59), make_utc(2026, 10, 25, 0, 59, 59)},
        {make_civil(2026, 10, 25, 3, 0, 0), make_utc(2026, 10, 25, 2, 0, 0)},
    };
    for (const auto& c : cases) EXPECT_EQ(civil::civil_instant(c.civil), c.utc) << civil_text(c.civil);
    // From 22:00 on 24 October to 06:00 on 25 October is 8 wall hours but 9 real hours because the
    // autumn hour repeats; the same span across the spring change is 7 hours.
    EXPECT_EQ(civil::civil_elapsed(make_civil(2026, 10, 24, 22, 0, 0), make_civil(2026, 10, 25, 6, 0, 0)), hours(9));
    EXPECT_EQ(civil::civil_elapsed(make_civil(2026, 3, 28, 22, 0, 0), make_civil(2026, 3, 29, 6, 0, 0)), hours(7));
}

}  // namespace
}  // namespace vurnal::device
