/*
 * Checks the text helpers on fixed inputs: name reordering, strict validation of stored time
 * texts, repair of three-digit October months, date display in three formats and weekday labels,
 * the per-model event check codes, device keys and strike-through.
 */
#include <gtest/gtest.h>

#include "db/text.h"

using namespace vurnal::db;

TEST(DbText, DisplayNames) {
    EXPECT_EQ(format_display_name("Jan", "Kowalski", 0), "Jan Kowalski");
    EXPECT_EQ(format_display_name("Jan", "Kowalski", 1), "Kowalski Jan");
    EXPECT_EQ(format_display_name("Jan", "", 1), "Jan");
    // reorder_full_name moves the first word to the end, while reorder_at_last_blank moves the
    // last word to the front. Order 0 and a single word are left unchanged.
    EXPECT_EQ(reorder_full_name("Anna Maria Nowak", 1), "Maria Nowak Anna");
    EXPECT_EQ(reorder_full_name("Anna Maria Nowak", 0), "Anna Maria Nowak");
    EXPECT_EQ(reorder_at_last_blank("Anna Maria Nowak", 1), "Nowak Anna Maria");
    EXPECT_EQ(reorder_at_last_blank("Anna", 1), "Anna");
}

TEST(DbText, TimeTexts) {
    struct Case { const char* text; bool valid; };
    // Only the exact pattern YYYY-MM-DDTHH:MM:SSZ is accepted, and it must be a real calendar date
    // (29 February only in 2024) with an hour below 24. A space separator, fractional seconds or
    // missing seconds are rejected.
    for (auto c : {Case{"2024-10-07T07:58:12Z", true}, Case{"2024-02-29T23:59:59Z", true}, Case{"2023-02-29T08:00:00Z", false},
                   Case{"2024-13-01T08:00:00Z", false}, Case{"2024-10-07 07:58:12Z", false}, Case{"2024-10-07T07:58:12.5Z", false},
                   Case{"2024-10-07T24:00:00Z", false}, Case{"2024-10-07T07:58Z", false}})
        EXPECT_EQ(is_valid_time_text(c.text), c.valid) << c.text;

    // The "010" month is repaired only when the result is itself valid. A day of 32 or a doubled Z
    // yields nothing.
    EXPECT_EQ(normalize_october_date("2023-010-07T08:00:00Z"), "2023-10-07T08:00:00Z");
    EXPECT_FALSE(normalize_october_date("2023-010-32T08:00:00Z"));
    EXPECT_FALSE(normalize_october_date("2023-010-07T08:00:00ZZ"));

    // Format 0 gives day-month-year, 1 gives year-month-day, and 2 gives month-day-year. A text
    // that fails validation is returned unchanged.
    EXPECT_EQ(event_datetime_text("2024-10-07T07:58:12Z", 0), "PN   07-10-2024   07:58");
    EXPECT_EQ(event_datetime_text("2024-10-07T07:58:12Z", 1), "PN   2024-10-07   07:58");
    EXPECT_EQ(event_datetime_text("2024-10-07T07:58:12Z", 2), "PN   10-07-2024   07:58");
    EXPECT_EQ(event_datetime_text("2024-10-07 07:58:12Z", 0), "2024-10-07 07:58:12Z");
    EXPECT_EQ(weekday_label("2024-10-09"), "ŚR");
    EXPECT_EQ(weekday_label("2024-10-0"), "");
}

TEST(DbText, ModelRules) {
    struct Case { int32_t model; const char* type; const char* marker; const char* token; int code; };
    // Each case pairs a model, event type, marker and token with the expected code. For example,
    // 562 gives 1 for Start but 0 for NA, while model 0 with Start gives 4 for an empty token and
    // 0 for "AB".
    for (auto c : {Case{562, "RFID", "Start", "AB", 1}, Case{572, "RFID", "Remote", "AB", 1}, Case{563, "RFID", "NA", "AB", 2},
                   Case{563, "RFID", "", "AB", 3}, Case{562, "RFID", "NA", "AB", 0}, Case{562, "RFID", "NA", " 0000 ", 4},
                   Case{0, "RFID", "Start", "", 4}, Case{563, "RFID", "NA_SIMPLE", "AB", 0}, Case{563, "PowerON", "", "", 0},
                   Case{0, "RFID", "Start", "AB", 0}})
        EXPECT_EQ(check_event_for_model(c.model, c.type, c.marker, c.token), c.code) << c.model << c.marker << c.token;

    // Only a trailing hyphen followed by digits is stripped. A bare hyphen or "-2a" keeps the
    // whole text.
    EXPECT_EQ(device_key("AA:BB:CC:DD:EE:FF-2"), "AA:BB:CC:DD:EE:FF");
    EXPECT_EQ(device_key("AA:BB-"), "AA:BB-");
    EXPECT_EQ(device_key("AA:BB-2a"), "AA:BB-2a");
    EXPECT_EQ(strike_through("ał"), "a\xCC\xB6ł\xCC\xB6");
}
