// CSV report files, byte for byte.
#include <gtest/gtest.h>

#include "report/report_files.h"
#include "report_fixtures.h"

namespace vurnal::report {
namespace {

using namespace test;

const std::string kBom = "\xEF\xBB\xBF";
// The period line, shared by every report here, puts three no-break spaces between day
// abbreviation and date, and a spaced en dash between the two ends.
const std::string kPeriod = "Okres: SO\u00A0\u00A0\u00A001-03-2025   \u2013   PN\u00A0\u00A0\u00A031-03-2025\n";

class CsvReport : public ::testing::Test {
protected:
    DateFormatScope date_format{0};
    TempDir dir;
    std::vector<std::filesystem::path> opened;
    FileOpener opener = [this](const std::filesystem::path& p) { opened.push_back(p); };
    // Commas and semicolons are expected to be removed from company lines, and blank or empty
    // fields give no line at all.
    ReportCompany company{"Firma, sp. z o.o.", "  ", "ul. Długa 1; Gdańsk", "", ""};
    ReportOptions options{ymd(2025, 3, 1), ymd(2025, 3, 31), true, true, 15, {}};
};

TEST_F(CsvReport, SummaryHasDayLinesAndTotals) {
    // On the first day, the zero-length Błąd at 07:30 sets the start and the Break ending at 16:20
    // sets the end, so work 08:00 plus break 00:20 makes 08:20. The Remote span of 2 h 5 min 59 s
    // shows as 02:05, so the total is 08:00 + 00:20 + 02:05 = 10:25.
    const WorkerReport acts = {
        activity("Work", "2025-03-03 08:00:00", "2025-03-03 16:00:00"),
        activity("Break", "2025-03-03 16:00:00", "2025-03-03 16:20:00", "x, y"),
        activity("Błąd", "2025-03-03 07:30:00", "2025-03-03 07:30:00", "n;2"),
        activity("Remote", "2025-03-04 09:00:00", "2025-03-04 11:05:59"),
    };
    const auto target = dir / "r.csv";
    ASSERT_TRUE(generate_report_file("Jan Kowalski", acts, target, company, options, opener).ok());
    // A day's notes are joined with no separator after their commas and semicolons are removed, so
    // "x, y" and "n;2" give "x yn2". Summary dates use plain spaces.
    const std::string expected = kBom +
                                 "Firma sp. z o.o.\n"
                                 "ul. Długa 1 Gdańsk\n"
                                 "RAPORT CZASU PRACY\n"
                                 "Pracownik: Jan Kowalski\n" +
                                 kPeriod +
                                 "Data;Początek;Koniec;Praca;Przerwa;Zdalnie;Suma;Uwagi;\n"
                                 "PN   03-03-2025;07:30;16:20;08:00;00:20;00:00;08:20;x yn2;\n"
                                 "WT   04-03-2025;09:00;11:05;00:00;00:00;02:05;02:05;;\n"
                                 ";;SUMA;08:00;00:20;02:05;10:25;;;\n";
    EXPECT_EQ(read_file(target), expected);
    EXPECT_EQ(opened, std::vector<std::filesystem::path>{target});
}

TEST_F(CsvReport, SummaryWithoutActivities) {
    const auto target = dir / "r.csv";
    // With no activities, only the header and an all-zero SUMA line follow, and an empty company
    // adds no lines.
    ASSERT_TRUE(generate_report_file("A", {}, target, ReportCompany{}, options, opener).ok());
    EXPECT_EQ(read_file(target), kBom + "RAPORT CZASU PRACY\nPracownik: A\n" + kPeriod +
                                     "Data;Początek;Koniec;Praca;Przerwa;Zdalnie;Suma;Uwagi;\n"
                                     ";;SUMA;00:00;00:00;00:00;00:00;;;\n");
}

TEST_F(CsvReport, DetailedListsActivitiesInStartOrder) {
    // Rows are sorted by start whatever the input order. Activity names are rendered as Praca for
    // Work, Przerwa for Break and Wyj. służbowe for Remote, with Błąd unchanged.
    const WorkerReport acts = {
        activity("Remote", "2025-03-04 09:00:00", "2025-03-04 11:05:00", "a,b;c"),
        activity("Work", "2025-03-03 08:00:00", "2025-03-03 16:00:00"),
        activity("Break", "2025-03-03 16:00:00", "2025-03-03 16:00:40"),
        activity("Break", "2025-03-03 17:00:00", "2025-03-03 17:00:40"),
        activity("Błąd", "2025-03-03 07:30:00", "2025-03-03 07:30:00", "N3"),
    };
    const auto target = dir / "d.csv";
    ASSERT_TRUE(generate_detailed_report("Jan Kowalski", acts, target, company, options, opener).ok());
    // Detailed rows separate day and date with no-break spaces, unlike the summary.
    const std::string pn = "PN\u00A0\u00A0\u00A003-03-2025", wt = "WT\u00A0\u00A0\u00A004-03-2025";
    // Each 40-second break shows 00:00 on its row, yet the summary adds the seconds first: 80 s
    // gives 00:01, and the total is 08:00 + 00:01 + 02:05 = 10:06.
    const std::string expected = kBom +
                                 "Firma sp. z o.o.\n"
                                 "ul. Długa 1 Gdańsk\n"
                                 "RAPORT CZASU PRACY szczegółowy\n"
                                 "Pracownik: Jan Kowalski\n" +
                                 kPeriod +
                                 "Data;Początek;Koniec;Aktywność;Czas trwania;Uwagi;\n" + pn +
                                 ";07:30;07:30;Błąd;00:00;N3;\n" + pn + ";08:00;16:00;Praca;08:00;;\n" + pn +
                                 ";16:00;16:00;Przerwa;00:00;;\n" + pn + ";17:00;17:00;Przerwa;00:00;;\n" + wt +
                                 ";09:00;11:05;Wyj. służbowe;02:05;abc;\n"
                                 "PODSUMOWANIE\n"
                                 "Czas pracy (A);;;;08:00;;\n"
                                 "Czas przerw (B);;;;00:01;;\n"
                                 "Czas wyjść służbowych (C);;;;02:05;;\n"
                                 "Całkowity czas pracy (A+B+C);;;;10:06;;\n";
    EXPECT_EQ(read_file(target), expected);
}

TEST_F(CsvReport, ExtensionDecidesTheFormat) {
    // Upper-case extensions are accepted; anything else is refused before writing.
    EXPECT_TRUE(generate_report_file("A", {}, dir / "r.CSV", company, options, opener).ok());
    EXPECT_TRUE(std::filesystem::exists(dir / "r.CSV"));
    // A name that is only ".csv" is refused like "noext" or another extension. No file is created,
    // and the detailed report gives its own message.
    for (const char* name : {"r.txt", ".csv", "noext"}) {
        const auto r = generate_report_file("A", {}, dir / name, company, options, opener);
        EXPECT_EQ(r.message, "Unsupported file extension for report generation") << name;
        EXPECT_FALSE(std::filesystem::exists(dir / name)) << name;
        EXPECT_EQ(generate_detailed_report("A", {}, dir / name, company, options, opener).message,
                  "Unsupported file extension for detailed report generation");
    }
    // Only the accepted r.CSV was opened.
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(CsvReport, WriteFailureLeavesNothingAndOpensNothing) {
    // The missing parent folder makes writing fail, so the result carries a message and the opener
    // is never called.
    const auto r = generate_report_file("A", {}, dir / "missing" / "r.csv", company, options, opener);
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.message.empty());
    EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace vurnal::report
