/*
 * Tests the start-up decisions that need no files or clock: which language to use, whether an
 * automatic backup is due, and which date ranges the report pages open with. Each is computed only
 * from a Settings record and the values passed in, with today given as an argument.
 */
#include "startup_values.h"

#include <gtest/gtest.h>

using namespace vurnal::app;

TEST(StartupLanguage, StoredThenDetectedThenFirstListed) {
    const std::vector<LanguageEntry> langs = {{"de", "Deutsch"}, {"en", "English"}, {"pl", "Polski"}};
    // The stored language matches regardless of case, and the listed code is returned with its
    // index.
    EXPECT_EQ(choose_language("EN", std::nullopt, langs), (LanguageChoice{"en", 1}));
    // An empty stored language falls back to the detected one.
    EXPECT_EQ(choose_language("", std::string("pl"), langs), (LanguageChoice{"pl", 2}));
    // A stored language that is not in the list, with nothing detected, takes the first entry.
    EXPECT_EQ(choose_language("fr", std::nullopt, langs), (LanguageChoice{"de", 0}));
    EXPECT_EQ(choose_language("", std::nullopt, langs), (LanguageChoice{"de", 0}));
    // With no languages listed, the choice is pl at index 0.
    EXPECT_EQ(choose_language("en", std::nullopt, {}), (LanguageChoice{"pl", 0}));
}

TEST(StartupBackup, ModeDecidesAndDailyModeOncePerLocalDay) {
    Settings s;
    s.auto_backup_mode = 0;
    EXPECT_EQ(auto_backup_due(s, "2024-03-10"), AutoBackup::None);
    s.auto_backup_mode = 1;
    s.last_auto_backup_date = "2024-03-10";
    // Mode 1 ignores the last backup date.
    EXPECT_EQ(auto_backup_due(s, "2024-03-10"), AutoBackup::EveryStart);
    s.auto_backup_mode = 2;
    EXPECT_EQ(auto_backup_due(s, "2024-03-10"), AutoBackup::None);
    // Mode 2 is due only when the stored last date differs from today's text, so it runs once per
    // day.
    EXPECT_EQ(auto_backup_due(s, "2024-03-11"), AutoBackup::FirstStartToday);
    s.auto_backup_mode = 7;
    // An unknown mode gives no backup.
    EXPECT_EQ(auto_backup_due(s, "2024-03-11"), AutoBackup::None);
}

TEST(StartupDates, WithoutASavedRangeBothPagesOpenOnThePreviousMonth) {
    struct Case {
        Date today, from, to;
    };
    // Today's day of the month does not matter, because the range always spans the whole previous
    // month. January goes back to December of the year before. A century year gets a 29 February
    // only when it divides by 400.
    const Case cases[] = {
        {{10, 3, 2024}, {1, 2, 2024}, {29, 2, 2024}},
        {{15, 1, 2025}, {1, 12, 2024}, {31, 12, 2024}},
        {{1, 3, 2100}, {1, 2, 2100}, {28, 2, 2100}},
        {{1, 3, 2000}, {1, 2, 2000}, {29, 2, 2000}},
        {{30, 5, 2023}, {1, 4, 2023}, {30, 4, 2023}},
        {{31, 12, 2026}, {1, 11, 2026}, {30, 11, 2026}},
    };
    for (const auto& c : cases) {
        const DateRanges r = date_ranges(Settings{}, c.today);
        EXPECT_EQ(r.from, c.from) << c.today.day << "-" << c.today.month;
        EXPECT_EQ(r.to, c.to);
        // Default Settings carry no model code.
        EXPECT_FALSE(r.report_device_type);
    }
}

TEST(StartupDates, SavedRangeOfCalendarDatesIsPassedOn) {
    Settings s;
    s.report_start_year = 2024;
    s.report_start_month = 2;
    s.report_start_day = 29;
    s.report_end_year = 2023;  // a range that runs backwards stays as saved
    s.report_end_month = 5;
    s.report_end_day = 31;
    s.report_device_type = 563;
    // Only calendar validity is checked: the ends are compared neither with today nor with each
    // other.
    const DateRanges r = date_ranges(s, {10, 3, 2024});
    EXPECT_EQ(r.from, (Date{29, 2, 2024}));
    EXPECT_EQ(r.to, (Date{31, 5, 2023}));
    EXPECT_EQ(r.report_device_type, std::optional<int32_t>(563));
}

// A saved end that is no calendar date falls back to the default ranges; the
// saved model code still counts.
TEST(StartupDates, SavedRangeOfImpossibleDatesFallsBack) {
    // Day zero, 30 February, 29 February in a common year, 31 April, month 13 and a negative day
    // are all refused. The valid start does not save the range.
    const Date bad[] = {{0, 0, 2024}, {30, 2, 2024}, {29, 2, 2023}, {31, 4, 2025}, {1, 13, 2025}, {-1, 3, 2025}};
    for (const Date& d : bad) {
        Settings s;
        s.report_start_year = 2025;
        s.report_start_month = 3;
        s.report_start_day = 1;
        s.report_end_year = d.year;
        s.report_end_month = d.month;
        s.report_end_day = d.day;
        s.report_device_type = 563;
        const DateRanges r = date_ranges(s, {10, 3, 2024});
        // The fallback comes from today, not from the saved start.
        EXPECT_EQ(r.from, (Date{1, 2, 2024})) << d.day << "-" << d.month;
        EXPECT_EQ(r.to, (Date{29, 2, 2024}));
        EXPECT_EQ(r.report_device_type, std::optional<int32_t>(563));
    }
}

TEST(StartupDates, UtcDateOfAnInstant) {
    using namespace std::chrono;
    // One minute before midnight UTC still belongs to that day.
    const auto t = sys_days{year{2024} / 2 / 29} + hours{23} + minutes{59};
    EXPECT_EQ(utc_date(t), (Date{29, 2, 2024}));
}
