// The shared filter's arithmetic: month ranges on the local calendar, report
// limits, ids, row times, column widths and the stable table sort.
#include "reports_test_support.h"

#include "handlers/filter_state.h"

#include <cstdlib>
#include <ctime>

namespace vurnal::handlers::testing {
namespace {

TEST(MonthRanges, PreviousAndCurrentMonth) {
    EXPECT_EQ(previous_month_range({15, 1, 2025}), (DateRange{{1, 12, 2024}, {31, 12, 2024}}));
    EXPECT_EQ(previous_month_range({20, 3, 2025}), (DateRange{{1, 2, 2025}, {28, 2, 2025}}));
    EXPECT_EQ(month_range(2, 2024), (DateRange{{1, 2, 2024}, {29, 2, 2024}}));
    EXPECT_EQ(month_range(2, 1900).to.day, 28);
    EXPECT_EQ(month_range(2, 2000).to.day, 29);
    EXPECT_EQ(month_range(11, 2025).to.day, 30);
    EXPECT_EQ(full_range(), (DateRange{{1, 1, 2000}, {31, 12, 2099}}));
}

// Shortly after local midnight on the 1st, the UTC date is still the last day
// of the month before; "today" is the local date.
TEST(MonthRanges, TodayIsTheLocalDate) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    EXPECT_EQ(local_date(utc(2025, 2, 28, 23, 30)), (CalendarDate{1, 3, 2025}));
    EXPECT_EQ(local_date(utc(2025, 7, 31, 22, 15)), (CalendarDate{1, 8, 2025}));
    EXPECT_EQ(local_date(utc(2025, 7, 31, 21, 59)), (CalendarDate{31, 7, 2025}));
    if (old) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();
}

// The form's limits: the work limit is the report engine's reading of
// `work_time` (its forms are tabled with the engine), so the default "8" leaves
// 24 hours and "8h" gives eight.
TEST(ReportLimits, FromTheSettingsForm) {
    testing::Window w;
    auto& s = *w.globals.settings_state();
    s.set_min_break_time(11);
    s.set_max_break_warning(120);
    for (const auto& [text, expected] : {std::pair{"8", 86400}, std::pair{" 10h ", 36000}}) {
        s.set_work_time(QString::fromUtf8(text));
        const ReportLimits l = report_limits(s);
        EXPECT_EQ(l.max_work.count(), expected) << text;
        EXPECT_EQ(l.min_rest.count(), 39600) << text;
        EXPECT_EQ(l.break_warning_minutes, 120) << text;
    }
}

TEST(EventIds, SignedDecimalOrMinusOne) {
    const std::vector<std::pair<const char*, int64_t>> cases = {
        {"", -1}, {"12a", -1}, {"+42", 42}, {"-7", -7}, {"+", -1}, {"-", -1}, {"+-1", -1}, {" 5", -1},
        {"99999999999999999999", -1}, {"9223372036854775807", INT64_MAX}};
    for (const auto& [text, expected] : cases) EXPECT_EQ(parse_event_id(QString::fromUtf8(text)), expected) << text;
}

TEST(RowTimes, FixedPositionsOnly) {
    const auto t = parse_row_time(QStringLiteral("2031-12-31T23:05:00Z"));
    ASSERT_TRUE(t);
    EXPECT_EQ(std::tie(t->year, t->month, t->day, t->hour, t->minute), std::make_tuple(2031, 12, 31, 23, 5));
    EXPECT_TRUE(parse_row_time(QStringLiteral("2025-03-07 08:05")));
    EXPECT_FALSE(parse_row_time(QStringLiteral("2025-03-07 08:0")));
    EXPECT_FALSE(parse_row_time(QStringLiteral("PN   07-10-2024   07:58")));
    // A struck-through text: the positions fall inside the marks.
    QString struck;
    for (QChar c : QStringLiteral("2025-03-07T08:05")) struck += QString(c) + QChar(0x0336);
    EXPECT_FALSE(parse_row_time(struck));
}

TEST(ColumnWidths, FollowTheWindowWidth) {
    struct Case { float width, reports, wide, medium; };
    for (const auto& c : std::vector<Case>{{1000, 300, 300, 200}, {1280, 300, 300, 200}, {1330, 350, 325, 225},
                                           {1430, 450, 400, 250}, {2000, 450, 450, 250}}) {
        EXPECT_FLOAT_EQ(reports_wide_column_width(c.width), c.reports) << c.width;
        EXPECT_FLOAT_EQ(events_column_widths(c.width).wide, c.wide) << c.width;
        EXPECT_FLOAT_EQ(events_column_widths(c.width).medium, c.medium) << c.width;
    }
}

TEST(TableSort, PolishOrderStableAndTheSelectionFollowsItsRow) {
    testing::ensure_app();
    globals::RecordListModel model({"key", "tag"}, nullptr);
    model.replace({{"b", "1"}, {"a", "2"}, {"b", "3"}, {"Łukasz", "4"}, {"Źrebiec", "5"}, {"z", "6"}, {"Lis", "7"}});
    auto tags = [&] {
        std::string s;
        for (const auto& r : model.rows()) s += r.value(1).toString().toStdString();
        return s;
    };
    int selected = 2;  // "b", "3"
    sort_record_rows(model, 0, true, selected);
    EXPECT_EQ(tags(), "2137465");  // Ł after L, Ź after z
    EXPECT_EQ(selected, 2);
    sort_record_rows(model, 0, false, selected);
    EXPECT_EQ(tags(), "5647132");  // equal keys keep their previous order
    EXPECT_EQ(selected, 5);
    // Stamps sort by their bytes.
    sort_record_rows(model, 0, true, selected, false);
    EXPECT_EQ(tags(), "7213645");  // "L" < "a" < "z" < "Ł" (C5 81) < "Ź" (C5 B9)
    int none = -1;
    sort_record_rows(model, 0, true, none);
    EXPECT_EQ(none, -1);
}

}  // namespace
}  // namespace vurnal::handlers::testing
