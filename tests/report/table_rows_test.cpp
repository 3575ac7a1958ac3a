// Rows of the reports page table.
#include <gtest/gtest.h>

#include "report/table_rows.h"
#include "report_fixtures.h"

namespace vurnal::report {
namespace {

using namespace test;

TEST(TableRows, OneRowPerActivity) {
    // Format 0 is fixed so the expected day-first dates hold whatever format the process had
    // before.
    DateFormatScope scope(0);
    LogCapture log("report");
    const WorkerReport acts = {activity("Work", "2024-03-01 08:00:00", "2024-03-01 16:30:00"),
                               activity("Błąd", "2024-03-01 22:00:00", "2024-03-02 06:00:00", "uwaga"),
                               activity("Remote", "2024-03-04 08:00:00", "2024-03-08 12:00:00")};
    // The three labels replace Work, Break and Remote in the type column; other kinds, such as
    // "Błąd", keep their own text.
    const auto rows = report_field_table(acts, "praca", "przerwa", "praca zdalna");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "Jan Kowalski");
    EXPECT_EQ(rows[0].start, "PT   01-03-2024   08:00");
    EXPECT_EQ(rows[0].end, "PT   01-03-2024   16:30");
    EXPECT_EQ(rows[0].duration, "08:30");
    EXPECT_EQ(rows[0].type, "praca");
    EXPECT_EQ(rows[0].start_stamp, "2024-03-01   08:00");
    EXPECT_EQ(rows[1].type, "Błąd");
    EXPECT_EQ(rows[1].end, "SO   02-03-2024   06:00");
    EXPECT_EQ(rows[1].notes, "uwaga");
    // 4 March 08:00 to 8 March 12:00 is 4 days and 4 h = 100 h; hours keep counting past 24 and do
    // not wrap into days.
    EXPECT_EQ(rows[2].duration, "100:00");
    EXPECT_EQ(rows[2].type, "praca zdalna");
    EXPECT_TRUE(log.contains("Creating report field table with 3 fields"));

    // Each later scope overrides the earlier one while both live: format 1 gives year-first dates
    // and format 2 gives month-first dates.
    DateFormatScope iso(1);
    EXPECT_EQ(report_field_table(acts, "w", "b", "r")[0].start, "PT   2024-03-01   08:00");
    DateFormatScope us(2);
    EXPECT_EQ(report_field_table(acts, "w", "b", "r")[0].start, "PT   03-01-2024   08:00");
    // An empty report gives no rows.
    EXPECT_TRUE(report_field_table({}, "w", "b", "r").empty());
}

}  // namespace
}  // namespace vurnal::report
