// What the export handlers compute: limits, file names and targets.
#include <gtest/gtest.h>

#include "report/export_names.h"
#include "report_fixtures.h"

namespace vurnal::report {
namespace {

using namespace test;

// The accepted form is optional surrounding whitespace, an optional single sign, decimal digits
// and a lowercase h right after them. Every other text, including an empty one, "8H", a bare "8",
// a fraction, a doubled sign or an overflowing number, falls back to 86400 s. For example, " 6h "
// gives 6 × 3600 = 21600. Negative and zero values are kept as given.
TEST(ExportNames, WorkLimitFromTheSetting) {
    const std::pair<const char*, int64_t> cases[] = {
        {"8h", 28800},  {" 6h ", 21600}, {"\t10h\n", 36000}, {"-2h", -7200}, {"+3h", 10800}, {"0h", 0},
        {"8", 86400},   {" 24 ", 86400}, {"", 86400},         {"h", 86400},   {"8 h", 86400}, {"8H", 86400},
        {"x8h", 86400}, {"8.5h", 86400}, {"-h", 86400},       {"+h", 86400},  {"+-1h", 86400}, {"8hh", 86400},
        {"99999999999999999h", 86400},
    };
    // Quoting the text makes whitespace visible in the failure message.
    for (const auto& [text, seconds] : cases)
        EXPECT_EQ(max_work_without_break_from_setting(text).count(), seconds) << '"' << text << '"';
}

TEST(ExportNames, ProposedNames) {
    // range_text writes the year as two digits, then month and day. 1999-12-15 gives "991215" and
    // 2000-01-14 gives "000114". The report names join their parts with underscores.
    EXPECT_EQ(range_text(ymd(1999, 12, 15)), "991215");
    EXPECT_EQ(range_text(ymd(2000, 1, 14)), "000114");
    EXPECT_EQ(single_report_name("Jan Kowalski", ymd(2025, 3, 1), ymd(2025, 3, 31)), "JanKowalski_250301_250331");
    EXPECT_EQ(combined_report_name(ymd(2025, 3, 1), ymd(2025, 3, 31)), "raport_zbiorczy_250301_250331");
    EXPECT_EQ(separate_report_name(ymd(2025, 3, 1), ymd(2025, 3, 31)), "raport_250301_250331");
    // A tab becomes an underscore, while the non-breaking space is kept unchanged.
    EXPECT_EQ(safe_name_part("Jan\tNowak\u00A0X"), "Jan_Nowak\u00A0X");
    // Each ".." run and each slash becomes one underscore. In "../../etc/passwd" the four pieces
    // ahead of "etc" give four underscores.
    EXPECT_EQ(safe_name_part("../../etc/passwd"), "____etc_passwd");
    // A leading dot becomes an underscore, a backslash becomes an underscore, and a plain space is
    // removed.
    EXPECT_EQ(safe_name_part(".hidden a\\b"), "_hiddena_b");
}

// The last case shows that names are compared without case when they collide. The suffix keeps
// counting across all colliding names: "jan nowak" gets _4 after three "JanNowak" files. The first
// file of a name has no suffix.
TEST(ExportNames, SelectedWorkersAndSeparateTargets) {
    // Only the value 1 selects a name, and 0, 2 and -1 select none. The sixth entry has no name to
    // match, so it yields an empty string.
    EXPECT_EQ(selected_worker_names({1, 0, 2, -1, 1, 1}, {"A", "B", "C", "D", "E"}),
              (std::vector<std::string>{"A", "E", ""}));
    // Every target goes into the chosen file's directory. The chosen file's stem is dropped, its
    // extension is reused, and each name is passed through safe_name_part.
    const auto targets = separate_report_targets("/home/u/Raporty/cokolwiek.pdf", {"Anna Nowak", "Jan/../Kowalski"},
                                                 ymd(2025, 3, 1), ymd(2025, 3, 31));
    EXPECT_EQ(targets, (std::vector<std::filesystem::path>{"/home/u/Raporty/AnnaNowak_250301_250331.pdf",
                                                           "/home/u/Raporty/Jan___Kowalski_250301_250331.pdf"}));
    // A chosen path with no extension is still treated as a file: its parent /tmp is used, and the
    // extension defaults to .xlsx.
    EXPECT_EQ(separate_report_targets("/tmp/wybor", {"A"}, ymd(2025, 3, 1), ymd(2025, 3, 31)),
              std::vector<std::filesystem::path>{"/tmp/A_250301_250331.xlsx"});
    // Workers whose names give one file name get files of their own.
    EXPECT_EQ(separate_report_targets("/r/x.csv", {"Jan Nowak", "Jan Nowak", "JanNowak", "jan nowak", "Ewa Lis"},
                                      ymd(2025, 3, 1), ymd(2025, 3, 31)),
              (std::vector<std::filesystem::path>{"/r/JanNowak_250301_250331.csv", "/r/JanNowak_250301_250331_2.csv",
                                                  "/r/JanNowak_250301_250331_3.csv", "/r/jannowak_250301_250331_4.csv",
                                                  "/r/EwaLis_250301_250331.csv"}));
}

}  // namespace
}  // namespace vurnal::report
