// Text forms of the report files.
#include <gtest/gtest.h>

#include "report/civil_time.h"
#include "report/report_days.h"
#include "report/text_forms.h"
#include "report_fixtures.h"

namespace vurnal::report {
namespace {

using namespace test;

// Seconds are cut, not rounded: 59 s gives 00:00, and 8 h 20 min 59 s gives 08:20; hours may go
// past 99.
TEST(TextForms, Durations) {
    EXPECT_EQ(format_duration_hm(100 * 3600 + 5 * 60), "100:05");
    EXPECT_EQ(format_duration_hm(59), "00:00");
    EXPECT_EQ(format_duration_hm(8 * 3600 + 20 * 60 + 59), "08:20");
    EXPECT_EQ(format_activity_duration(125 * 3600), "125:00");
    EXPECT_EQ(format_activity_duration(-90), "00:01");
}

TEST(TextForms, DatesFollowTheDateFormat) {
    const Date d = ymd(2025, 2, 3);  // a Monday
    struct Case {
        int format;
        std::string day_label;
        std::string with_weekday;
    };
    // The label with the weekday separates its parts with three no-break spaces (U+00A0), while
    // the day label uses plain spaces.
    const Case cases[] = {{0, "PN   03-02-2025", "PN\u00A0\u00A0\u00A003-02-2025"},
                          {1, "PN   2025-02-03", "PN\u00A0\u00A0\u00A02025-02-03"},
                          {2, "PN   02-03-2025", "PN\u00A0\u00A0\u00A002-03-2025"}};
    for (const auto& c : cases) {
        DateFormatScope scope(c.format);
        EXPECT_EQ(format_day_label("2025-02-03"), c.day_label);
        EXPECT_EQ(format_date_with_weekday(d), c.with_weekday);
    }
    DateFormatScope scope(0);
    // A string that is not a real date is still reordered but gets no weekday; text without zero
    // padding is returned unchanged.
    EXPECT_EQ(format_day_label("2025-02-30"), "30-02-2025");  // not a date: no weekday
    EXPECT_EQ(format_day_label("2025-2-3"), "2025-2-3");
    // Both ends carry a weekday, and the two are joined by an en dash (U+2013) with three spaces
    // on each side.
    EXPECT_EQ(format_period(ymd(2025, 3, 1), ymd(2025, 3, 31)),
              "SO\u00A0\u00A0\u00A001-03-2025   \u2013   PN\u00A0\u00A0\u00A031-03-2025");
    EXPECT_EQ(weekday_label(ymd(2025, 3, 5)), "ŚR");
}

TEST(TextForms, EscapingAndCleaning) {
    EXPECT_EQ(escape_markup("Jan <b>& \"Nowak\"_#"), "Jan &lt;b&gt;&amp; &quot;Nowak&quot;_#");
    // Commas and semicolons are removed, not escaped, so text cannot break the ";"-separated CSV
    // columns.
    EXPECT_EQ(clean_csv_text("a,b;c"), "abc");
    EXPECT_TRUE(is_blank(" \t\u00A0"));
    EXPECT_FALSE(is_blank(" x"));
    // Fields that are empty or blank (plain spaces, or U+2003) are left out of the header; the
    // remaining ones lose their commas and semicolons and end with a newline each.
    ReportCompany c{"Firma, sp.; z o.o.", "   ", "ul. Długa 1", "\u2003", ""};
    EXPECT_EQ(csv_company_header(c), "Firma sp. z o.o.\nul. Długa 1\n");
}

TEST(TextForms, ExtensionsAndFormats) {
    // No extension when the only dot is in a folder name, or when the file name is just ".pdf";
    // otherwise the extension is returned with its case kept.
    EXPECT_EQ(file_extension("/tmp/a.b/report"), std::nullopt);
    EXPECT_EQ(file_extension("/tmp/.pdf"), std::nullopt);
    EXPECT_EQ(file_extension("/tmp/r.PDF"), "PDF");
    EXPECT_EQ(debug_extension(std::string("pdf")), "Some(\"pdf\")");
    EXPECT_EQ(debug_extension(std::nullopt), "None");
    // Format detection ignores case; unknown extensions give nullopt.
    EXPECT_EQ(report_format_of("r.PDF"), ReportFormat::Pdf);
    EXPECT_EQ(report_format_of("r.Xlsx"), ReportFormat::Xlsx);
    EXPECT_EQ(report_format_of("r.csv"), ReportFormat::Csv);
    EXPECT_EQ(report_format_of("r.txt"), std::nullopt);
}

TEST(ReportDays, SumsNotesAndBounds) {
    const WorkerReport acts = {
        activity("Work", "2025-03-03 08:00:00", "2025-03-03 12:00:00", "a, b"),
        activity("Break", "2025-03-03 12:00:00", "2025-03-03 12:20:00", " "),
        activity("Błąd", "2025-03-03 07:00:00", "2025-03-03 07:00:00", "  "),
        activity("Remote", "2025-03-03 13:00:00", "2025-03-03 17:30:00"),
        activity("Work", "2025-03-01 22:00:00", "2025-03-02 06:00:00"),
    };
    // Activities are grouped by the date they start and returned in date order: the night listed
    // last becomes days[0], keyed by 1 March, even though it ends on the 2nd.
    const auto days = summarize_days(acts);
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].date_key, "2025-03-01");
    EXPECT_EQ(days[0].last_end, at("2025-03-02 06:00:00"));
    EXPECT_EQ(days[1].work_duration, Seconds{4 * 3600});
    EXPECT_EQ(days[1].break_duration, Seconds{20 * 60});
    EXPECT_EQ(days[1].remote_duration, Seconds{4 * 3600 + 30 * 60});
    EXPECT_EQ(days[1].notes, "a, b;  ;");
    // The zero-length "Błąd" entry at 07:00 moves first_start earlier, so error entries count
    // toward a day's bounds even though they add no duration.
    EXPECT_EQ(days[1].first_start, at("2025-03-03 07:00:00"));
    EXPECT_EQ(days[1].last_end, at("2025-03-03 17:30:00"));

    ReportOptions opt;
    opt.count_break = true;
    opt.break_time = 15;
    // With count_break and break_time 15, the day sum is 4 h of work plus 15 min, not the break's
    // real 20 min; adding count_remote then adds the 4 h 30 of remote work, giving 8 h 45.
    EXPECT_EQ(pdf_day_sum(days[1], opt), Seconds{4 * 3600 + 15 * 60});
    opt.count_remote = true;
    EXPECT_EQ(pdf_day_sum(days[1], opt), Seconds{8 * 3600 + 45 * 60});
}

TEST(ReportDays, DetailedTotalsAreSummedBeforeCutting) {
    WorkerReport acts = {activity("Break", "2025-03-03 10:00:00", "2025-03-03 10:00:40"),
                         activity("Break", "2025-03-03 11:00:00", "2025-03-03 11:00:40"),
                         activity("Błąd", "2025-03-03 12:00:00", "2025-03-03 13:00:00"),
                         activity("Other", "2025-03-03 12:00:00", "2025-03-03 13:00:00")};
    // The two 40 s breaks add up to 80 s before formatting, which shows as 00:01; cutting each one
    // first would give 00:00 twice.
    const auto t = sum_activity_durations(acts);
    EXPECT_EQ(format_activity_duration(t.break_total.count()), "00:01");
    // The "Błąd" and "Other" hours go into neither the work total nor the remote total.
    EXPECT_EQ(t.work_total + t.remote_total, Seconds{0});
    EXPECT_EQ(activity_label("Remote"), "Wyj. służbowe");
    EXPECT_EQ(activity_label("Other"), "");
}

}  // namespace
}  // namespace vurnal::report
