// Combined reports of several workers.
#include <gtest/gtest.h>

#include "report/report_files.h"
#include "report_fixtures.h"
#include "xlsx_reader.h"

namespace vurnal::report {
namespace {

using namespace test;

// Each test shares a date format set to 0 for its scope, a temporary folder, an opener that only
// records the paths it is asked to open, options with both flags false, and a capture of lines
// logged under "db".
class CombinedReport : public ::testing::Test {
protected:
    DateFormatScope date_format{0};
    TempDir dir;
    std::vector<std::filesystem::path> opened;
    FileOpener opener = [this](const std::filesystem::path& p) { opened.push_back(p); };
    ReportOptions options{ymd(2025, 3, 1), ymd(2025, 3, 31), false, false, 0, {}};
    LogCapture db_log{"db"};

    // Every worker has one work period; "Nikt" cannot be found.
    WorkerDataSource source = [](const std::string& name) {
        // Every other name gets one four-hour Work activity, so each worker shows 04:00. Nikt
        // fails and is expected to be logged and skipped.
        if (name == "Nikt") return WorkerData{std::nullopt, "Employee not found: Nikt"};
        return WorkerData{WorkerReport{activity("Work", "2025-03-03 08:00:00", "2025-03-03 12:00:00", "", name)}, {}};
    };
};

TEST_F(CombinedReport, WorkbookHasOneSheetPerWorkerWithValidUniqueNames) {
    const std::string long_name = "Aleksandra Konstantynopolitańska";  // 32 characters
    const std::vector<std::string> names = {"Anna Nowak", "Nikt", "anna nowak", "Jan/Kowalski", long_name};
    const auto target = dir / "all.xlsx";
    // Nikt is dropped. "anna nowak" differs only in case from "Anna Nowak" and gets " (2)". The
    // slash becomes an underscore, and the 32-character name is cut to 31 characters, while the A2
    // cells keep the full names.
    generate_combined_report(names, kReportSummary, target, ReportCompany{}, options, source, opener);
    EXPECT_TRUE(db_log.contains("Błąd generowania raportu dla Nikt: Employee not found: Nikt"));
    // The finished workbook is opened once, through the injected opener.
    EXPECT_EQ(opened, std::vector<std::filesystem::path>{target});
    const auto book = read_xlsx(target);
    EXPECT_EQ(book.sheet_names, (std::vector<std::string>{"Anna Nowak", "anna nowak (2)", "Jan_Kowalski",
                                                          "Aleksandra Konstantynopolitańsk"}));
    ASSERT_EQ(book.sheets.size(), 4u);
    EXPECT_EQ(book.sheets[1].cells.at("A2"), "Pracownik: anna nowak");
    EXPECT_EQ(book.sheets[3].cells.at("A2"), "Pracownik: " + long_name);
    EXPECT_EQ(book.sheets[3].cells.at("D5"), "04:00");
}

TEST_F(CombinedReport, DetailedWorkbookAndEmptyWorkbook) {
    // The upper-case .XLSX extension is accepted.
    const auto target = dir / "d.XLSX";
    generate_combined_report({"Anna Nowak", "Jan Kowalski"}, kReportDetailed, target, ReportCompany{}, options,
                             source, opener);
    const auto book = read_xlsx(target);
    EXPECT_EQ(book.sheet_names, (std::vector<std::string>{"Anna Nowak", "Jan Kowalski"}));
    EXPECT_EQ(book.sheets[0].cells.at("A1"), "RAPORT CZASU PRACY szczegółowy");

    const auto empty = dir / "empty.xlsx";
    // When every worker fails, the workbook still holds one sheet and is still opened, giving two
    // opened files in all.
    generate_combined_report({"Nikt"}, kReportSummary, empty, ReportCompany{}, options, source, opener);
    EXPECT_EQ(read_xlsx(empty).sheet_names.size(), 1u);
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(CombinedReport, CsvHoldsOneSectionPerWorker) {
    const auto target = dir / "all.csv";
    generate_combined_report({"Anna Nowak", "Nikt", "Jan Kowalski"}, kReportSummary, target, ReportCompany{},
                             options, source, opener);
    const std::string period = "Okres: SO\u00A0\u00A0\u00A001-03-2025   \u2013   PN\u00A0\u00A0\u00A031-03-2025\n";
    auto block = [&](const std::string& name) {
        return "RAPORT CZASU PRACY\nPracownik: " + name + "\n" + period +
               "Data;Początek;Koniec;Praca;Przerwa;Zdalnie;Suma;Uwagi;\n"
               "PN   03-03-2025;08:00;12:00;04:00;00:00;00:00;04:00;;\n"
               ";;SUMA;04:00;00:00;00:00;04:00;;;\n";
    };
    // The file holds one block per worker that succeeded, joined by a blank line, with the three
    // leading bytes written once at the very start. No company lines appear, since the company is
    // empty.
    EXPECT_EQ(read_file(target), "\xEF\xBB\xBF" + block("Anna Nowak") + "\n" + block("Jan Kowalski"));
}

TEST_F(CombinedReport, FailuresAreLogged) {
    generate_combined_report({"Anna Nowak"}, kReportSummary, dir / "all.txt", ReportCompany{}, options, source,
                             opener);
    // An unsupported extension and a missing folder are both logged, with different messages, and
    // neither file is opened.
    EXPECT_TRUE(db_log.contains("Błąd generowania wspólnego raportu: Unsupported file extension for report generation"));
    generate_combined_report({"Anna Nowak"}, kReportSummary, dir / "no" / "all.xlsx", ReportCompany{}, options,
                             source, opener);
    bool logged = false;
    for (const auto& line : db_log.lines()) logged |= line.rfind("Błąd generowania zbiorczego xlsx: ", 0) == 0;
    EXPECT_TRUE(logged);
    EXPECT_TRUE(opened.empty());
}

TEST_F(CombinedReport, NoWorkersGiveAnEmptyPooledReport) {
    const auto target = dir / "none.csv";
    // An empty worker list still writes one detailed report, with an empty worker name and a zero
    // total.
    generate_combined_report({}, kReportDetailed, target, ReportCompany{}, options, source, opener);
    const std::string text = read_file(target);
    EXPECT_NE(text.find("Pracownik: \n"), std::string::npos);
    EXPECT_NE(text.find("Całkowity czas pracy (A+B+C);;;;00:00;;\n"), std::string::npos);
}

}  // namespace
}  // namespace vurnal::report
