// XLSX report files, read back from the written workbook.
#include <cmath>

#include <gtest/gtest.h>

#include "report/report_files.h"
#include "report/xlsx_book.h"
#include "report_fixtures.h"
#include "xlsx_reader.h"

namespace vurnal::report {
namespace {

using namespace test;

// Width as the workbook stores it for a width given in characters.
double stored(double w) { return std::floor(double(int(w * 7 + 0.5) + 5) / 7.0 * 256) / 256; }

// Each test gets a fresh temporary folder to write into and an opener that only records paths, so
// the tests can check which workbook would be opened without opening anything.
class XlsxReport : public ::testing::Test {
protected:
    DateFormatScope date_format{0};
    TempDir dir;
    std::vector<std::filesystem::path> opened;
    // Collects every path handed to the opener, so tests can check that a saved file is opened
    // exactly once and that a failed save opens nothing.
    FileOpener opener = [this](const std::filesystem::path& p) { opened.push_back(p); };
    ReportOptions options{ymd(2025, 3, 1), ymd(2025, 3, 31), true, true, 15, {}};
    // These activities fall in February while the options span March; the expected cells show
    // February rows under a March period heading. The first two activities share 3 February, so
    // they fold into one day row.
    WorkerReport acts = {activity("Work", "2025-02-03 08:00:00", "2025-02-03 16:00:00"),
                         activity("Break", "2025-02-03 16:00:00", "2025-02-03 16:20:00", "długa przerwa"),
                         activity("Remote", "2025-02-04 09:00:00", "2025-02-04 10:00:00")};
};

TEST_F(XlsxReport, SummarySheetWithoutCompany) {
    const auto target = dir / "r.xlsx";
    ASSERT_TRUE(generate_report_file("Jan Kowalski", acts, target, ReportCompany{}, options, opener).ok());
    EXPECT_EQ(opened, std::vector<std::filesystem::path>{target});
    const auto book = read_xlsx(target);
    ASSERT_EQ(book.sheet_names, std::vector<std::string>{"Raport Jan Kowalski"});
    const auto& s = book.sheets[0];
    // An empty text means the cell must be absent. Worked row 5: Work 08:00–16:00 plus Break
    // 16:00–16:20 gives start 08:00, end 16:20, work 08:00, break 00:20, total 08:20. The totals
    // row adds row 6's remote hour: work 08:00, remote 01:00, total 09:20.
    const std::map<std::string, std::string> expected = {
        {"A1", "RAPORT CZASU PRACY"},
        {"A2", "Pracownik: Jan Kowalski"},
        {"A3", "Okres: SO\u00A0\u00A0\u00A001-03-2025   \u2013   PN\u00A0\u00A0\u00A031-03-2025"},
        {"A4", "Data"}, {"B4", "Początek"}, {"C4", "Koniec"}, {"D4", "Praca"},
        {"E4", "Przerwa"}, {"F4", "Zdalnie"}, {"G4", "Suma"}, {"H4", "Uwagi"},
        {"A5", "PN   03-02-2025"}, {"B5", "08:00"}, {"C5", "16:20"}, {"D5", "08:00"},
        {"E5", "00:20"}, {"F5", "00:00"}, {"G5", "08:20"}, {"H5", "długa przerwa;"},
        {"A6", "WT   04-02-2025"}, {"B6", "09:00"}, {"C6", "10:00"}, {"D6", "00:00"},
        {"E6", "00:00"}, {"F6", "01:00"}, {"G6", "01:00"}, {"H6", ""},
        {"C7", "SUMA"}, {"D7", "08:00"}, {"E7", "00:20"}, {"F7", "01:00"}, {"G7", "09:20"},
    };
    for (const auto& [ref, text] : expected) {
        if (text.empty())
            EXPECT_EQ(s.cells.count(ref), 0u) << ref;
        else
            EXPECT_EQ(s.cells.count(ref) ? s.cells.at(ref) : "<none>", text) << ref;
    }
    // H6 is the only empty entry, so the sheet must hold exactly one cell fewer than the map; any
    // stray extra cell fails here.
    EXPECT_EQ(s.cells.size(), expected.size() - 1);
    EXPECT_EQ(s.merges, (std::vector<std::string>{"A1:H1", "A2:H2", "A3:H3"}));
    // Worked: stored(17) gives int(119.5) = 119, plus 5 = 124, divided by 7 = 17.714…, times 256 =
    // 4534.86, floored to 4534, divided by 256 = 17.7109375.
    EXPECT_DOUBLE_EQ(s.widths.at(0), stored(17));
    for (int c = 1; c <= 6; ++c) EXPECT_DOUBLE_EQ(s.widths.at(c), stored(10)) << c;
    EXPECT_DOUBLE_EQ(s.widths.at(7), stored(25.29));
}

// Four company lines push the title down to row 5 and the headings to row 8. With no activities,
// the totals row sits directly under the headings and reads 00:00. The leading spaces of the
// company name survive, and a logo path that does not exist still lets the save succeed.
TEST_F(XlsxReport, CompanyRowsComeFirst) {
    const ReportCompany company{"  Firma", "ul. Długa 1", "00-001 Gdańsk", "NIP 123", "/no/logo.png"};
    const auto target = dir / "r.xlsx";
    ASSERT_TRUE(generate_report_file("A", {}, target, company, options, opener).ok());
    const auto book = read_xlsx(target);
    const auto& s = book.sheets.at(0);
    EXPECT_EQ(s.cells.at("A1"), "  Firma");
    EXPECT_EQ(s.cells.at("A4"), "NIP 123");
    EXPECT_EQ(s.cells.at("A5"), "RAPORT CZASU PRACY");
    EXPECT_EQ(s.cells.at("A8"), "Data");
    EXPECT_EQ(s.cells.at("C9"), "SUMA");  // totals right under the headings
    EXPECT_EQ(s.cells.at("G9"), "00:00");
    EXPECT_EQ(s.merges.front(), "A1:H1");
}

TEST_F(XlsxReport, DetailedSheet) {
    // Empty and blank company fields take no rows: the title follows the name directly in row 2.
    const ReportCompany company{"Firma", "", "", " ", ""};
    const auto target = dir / "d.xlsx";
    ASSERT_TRUE(generate_detailed_report("Jan Kowalski", acts, target, company, options, opener).ok());
    const auto book = read_xlsx(target);
    ASSERT_EQ(book.sheet_names, std::vector<std::string>{"Raport Jan Kowalski"});
    const auto& s = book.sheets[0];
    EXPECT_EQ(s.cells.at("A1"), "Firma");
    EXPECT_EQ(s.cells.at("A2"), "RAPORT CZASU PRACY szczegółowy");
    EXPECT_EQ(s.cells.at("A3"), "Pracownik: Jan Kowalski");
    EXPECT_EQ(s.cells.at("D5"), "Aktywność");
    EXPECT_EQ(s.cells.at("E5"), "Czas trwania");
    // Unlike the summary sheet's plain spaces in A5, the detailed day label uses no-break spaces.
    EXPECT_EQ(s.cells.at("A6"), "PN\u00A0\u00A0\u00A003-02-2025");
    EXPECT_EQ(s.cells.at("D7"), "Przerwa");
    EXPECT_EQ(s.cells.at("F7"), "długa przerwa");
    EXPECT_EQ(s.cells.at("D8"), "Wyj. służbowe");
    EXPECT_EQ(s.cells.count("A9"), 0u);  // one empty row
    EXPECT_EQ(s.cells.at("A10"), "PODSUMOWANIE");
    EXPECT_EQ(s.cells.at("A11"), "Czas pracy (A)");
    EXPECT_EQ(s.cells.at("E11"), "08:00");
    EXPECT_EQ(s.cells.at("E12"), "00:20");
    EXPECT_EQ(s.cells.at("E13"), "01:00");
    EXPECT_EQ(s.cells.at("A14"), "Całkowity czas pracy (A+B+C)");
    EXPECT_EQ(s.cells.at("E14"), "09:20");
    // The four title rows span A–F, and each summary label spans A–D, leaving its time in E.
    EXPECT_EQ(s.merges, (std::vector<std::string>{"A1:F1", "A2:F2", "A3:F3", "A4:F4", "A10:D10", "A11:D11",
                                                  "A12:D12", "A13:D13", "A14:D14"}));
    EXPECT_DOUBLE_EQ(s.widths.at(0), stored(17));               // date labels of 15 characters
    EXPECT_DOUBLE_EQ(s.widths.at(3), stored(15));               // "Wyj. służbowe"
    EXPECT_DOUBLE_EQ(s.widths.at(4), stored(14));               // "Czas trwania"
    EXPECT_DOUBLE_EQ(s.widths.at(5), stored(25.29));
}

TEST_F(XlsxReport, SheetNamesAreMadeValid) {
    const auto target = dir / "r.xlsx";
    ASSERT_TRUE(generate_report_file("Nowak/Kowalska: [x]", acts, target, ReportCompany{}, options, opener).ok());
    EXPECT_EQ(read_xlsx(target).sheet_names, std::vector<std::string>{"Raport Nowak_Kowalska_ _x_"});
    // Truncation keeps 31 characters: "Raport " (7) plus 24 digits.
    EXPECT_EQ(valid_sheet_name("Raport 1234567890123456789012345678901234567890"),
              "Raport 123456789012345678901234");
    // Leading and trailing apostrophes are replaced, not dropped, so the name keeps its length.
    EXPECT_EQ(valid_sheet_name("'Ala'"), "_Ala_");
    EXPECT_EQ(valid_sheet_name("   "), "Raport");
    // The cut falls after 31 characters, not 31 bytes. The Polish letters count one each, so the
    // name ends with "W " and its trailing space.
    EXPECT_EQ(valid_sheet_name("Łucja Żółć-Gęślą Jaźń Pchnąć W Tę Łódź"), "Łucja Żółć-Gęślą Jaźń Pchnąć W ");
}

TEST_F(XlsxReport, FailedSaveLeavesNoFile) {
    // The parent folder does not exist, so saving must fail.
    const auto target = dir / "missing" / "r.xlsx";
    const auto r = generate_report_file("A", acts, target, ReportCompany{}, options, opener);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(opened.empty());
    // No partial workbook is left, and the missing folder is not created either.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace vurnal::report
