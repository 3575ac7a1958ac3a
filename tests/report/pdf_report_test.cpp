// PDF report files, checked through poppler's command line tools.
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <regex>
#include <thread>

#include <gtest/gtest.h>

#include "report/pdf_host.h"
#include "report/pdf_markup.h"
#include "report/report_files.h"
#include "report_fixtures.h"

namespace vurnal::report {
namespace {

using namespace test;

// Waits at most 60 s and returns whatever the program wrote to stdout. A program that fails to
// start or times out gives what it managed to write, possibly nothing.
std::string run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return p.readAllStandardOutput().toStdString();
}

// A page of 0 extracts the whole document, while any other page limits -f and -l to that single
// page. "-" sends the text to stdout.
std::string pdf_text(const std::filesystem::path& file, int page = 0) {
    QStringList args;
    if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
    args << QString::fromStdString(file.string()) << "-";
    return run("pdftotext", args);
}

// Reads the number after "Pages:" in pdfinfo's output, with stoi skipping the leading spaces. It
// returns -1 when the field is absent.
int pdf_pages(const std::filesystem::path& file) {
    const std::string info = run("pdfinfo", {QString::fromStdString(file.string())});
    const auto pos = info.find("Pages:");
    return pos == std::string::npos ? -1 : std::stoi(info.substr(pos + 6));
}

bool contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

class PdfReport : public ::testing::Test {
protected:
    // Skips every test in the fixture when either poppler tool is missing, since pdf_text and
    // pdf_pages depend on them.
    void SetUp() override {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("pdfinfo").isEmpty())
            GTEST_SKIP() << "poppler-utils not installed";
    }
    // Pins the date format for the fixture's life. Under it, dates print as 03-03-2025.
    DateFormatScope date_format{0};
    TempDir dir;
    std::vector<std::filesystem::path> opened;
    // Records each path a generator hands over for opening, instead of opening it.
    FileOpener opener = [this](const std::filesystem::path& p) { opened.push_back(p); };
    // The <, > and & in the first field check that markup characters reach the PDF as literal
    // text. The third field is a single space.
    ReportCompany company{"Zakład Ślusarski <Kęty> & Syn", "ul. Źródlana 5", " ", "NIP 555-000-11-22", ""};
    ReportOptions options{ymd(2025, 3, 1), ymd(2025, 3, 31), true, false, 15, {10, 10, 10, 10}};
};

// The worker's name contains tags and Polish letters and must appear literally. The notes of a
// day's activities come out joined, each followed by a semicolon: "a, b;c#d;".
TEST_F(PdfReport, SummaryShowsTextsEscapedDataAndCountedSums) {
    const std::string name = "Zażółć_Gęślą <b>Jaźń</b>";
    const WorkerReport acts = {activity("Work", "2025-03-03 08:00:00", "2025-03-03 16:00:00", "", name),
                               activity("Break", "2025-03-03 16:00:00", "2025-03-03 16:20:00", "a, b", name),
                               activity("Błąd", "2025-03-03 17:00:00", "2025-03-03 17:00:00", "c#d", name)};
    const auto target = dir / "r.pdf";
    const auto r = generate_report_file(name, acts, target, company, options, opener);
    ASSERT_TRUE(r.ok()) << r.message;
    // After a successful write the opener is called exactly once, with the target path.
    EXPECT_EQ(opened, std::vector<std::filesystem::path>{target});
    EXPECT_EQ(pdf_pages(target), 1);
    const std::string text = pdf_text(target);
    for (const char* s : {"Zakład Ślusarski <Kęty> & Syn", "ul. Źródlana 5", "NIP 555-000-11-22",
                          "RAPORT CZASU PRACY", "Pracownik:", "Zażółć_Gęślą <b>Jaźń</b>", "Okres:", "Początek",
                          "Uwagi", "03-03-2025", "a, b;c#d;", "SUMA",
                          "Raport wygenerowany w oprogramowaniu Zenthrovak Orvinkast wersja 4.1.22"})
        EXPECT_TRUE(contains(text, s)) << s << "\n" << text;
    // The day sum counts 15 of the 20 break minutes; the totals add up the day sums.
    EXPECT_TRUE(contains(text, "08:15")) << text;
    // 8 h of work plus 15 of the 20 break minutes gives 08:15, so the full 08:20 must not appear
    // anywhere.
    EXPECT_FALSE(contains(text, "08:20")) << text;
}

// 28 days with 4 periods each, every period running from h:00 to h+2:30. The 10:00 periods are
// breaks. The result must span at least two pages, with the title, column header and name repeated
// on both.
TEST_F(PdfReport, LongDetailedReportRepeatsTheHeaderRows) {
    WorkerReport acts;
    for (int day = 1; day <= 28; ++day)
        for (int h : {6, 10, 14, 18}) {
            char start[32], end[32];
            std::snprintf(start, sizeof start, "2025-02-%02d %02d:00:00", day, h);
            std::snprintf(end, sizeof end, "2025-02-%02d %02d:30:00", day, h + 2);
            acts.push_back(activity(h == 10 ? "Break" : "Work", start, end));
        }
    const auto target = dir / "d.pdf";
    const auto r = generate_detailed_report("Jan Kowalski", acts, target, company, options, opener);
    ASSERT_TRUE(r.ok()) << r.message;
    const int pages = pdf_pages(target);
    ASSERT_GE(pages, 2);
    for (int page : {1, 2}) {
        const std::string text = pdf_text(target, page);
        EXPECT_TRUE(contains(text, "RAPORT CZASU PRACY szczegółowy")) << page;
        EXPECT_TRUE(contains(text, "Czas trwania")) << page;
        EXPECT_TRUE(contains(text, "Jan Kowalski")) << page;
    }
    const std::string last = pdf_text(target, pages);
    // 28 × 4 × 2:30 = 280:00, so the break periods count toward this total as well.
    EXPECT_TRUE(contains(last, "Całkowity czas pracy (A+B+C)"));
    EXPECT_TRUE(contains(last, "280:00"));  // 28 days × 4 periods × 2:30
}

// The vertical positions of the words matching `pattern`, page by page, in
// points from the page's top, as poppler's bounding boxes give them.
std::vector<std::vector<double>> word_tops(const std::filesystem::path& file, const std::regex& pattern) {
    // With -bbox, pdftotext writes HTML whose page and word elements carry coordinates.
    const std::string html = run("pdftotext", {"-bbox", QString::fromStdString(file.string()), "-"});
    std::vector<std::vector<double>> pages;
    // Matches either a page start tag, where both groups are empty, or a word element. For a word
    // it captures yMin and the text, which must contain no "<".
    const std::regex word(R"re(<page |<word xMin="[0-9.]+" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), word); it != std::sregex_iterator(); ++it) {
        if ((*it)[0].str() == "<page ") {
            pages.emplace_back();
        } else if (!pages.empty() && std::regex_match((*it)[2].str(), pattern)) {
            pages.back().push_back(std::stod((*it)[1].str()));
        }
    }
    return pages;
}

// The heights between the table's horizontal rules on one page, top down:
// rows of pixels dark over most of the page's width, rendered at 72 dpi.
std::vector<int> rule_gaps(const std::filesystem::path& file, int page, const std::filesystem::path& dir) {
    // With -singlefile and -gray, pdftoppm writes just stem.pgm, with no page number suffix.
    const auto stem = dir / ("page" + std::to_string(page));
    run("pdftoppm", {"-r", "72", "-gray", "-f", QString::number(page), "-l", QString::number(page), "-singlefile",
                     QString::fromStdString(file.string()), QString::fromStdString(stem.string())});
    const QImage img(QString::fromStdString(stem.string() + ".pgm"));
    std::vector<int> rules;
    for (int y = 0; y < img.height(); ++y) {
        int dark = 0;
        // A pixel counts as dark when its gray value is under 128.
        for (int x = 0; x < img.width(); ++x) dark += qGray(img.pixel(x, y)) < 128;
        // A dark row that does not touch the previous rule starts a new rule. The next line then
        // moves a touching rule down, so a thick rule records its bottom row: dark rows 100, 101
        // and 102 give one rule at 102.
        if (dark > img.width() / 2 && (rules.empty() || rules.back() < y - 1)) rules.push_back(y);
        if (dark > img.width() / 2 && !rules.empty() && rules.back() == y - 1) rules.back() = y;
    }
    std::vector<int> gaps;
    // At 72 dpi one pixel is one point, so the gaps are row heights in points.
    for (size_t i = 1; i < rules.size(); ++i) gaps.push_back(rules[i] - rules[i - 1]);
    return gaps;
}

// A summary longer than a page: every day row keeps one height up to each
// page's end, and the page ends where its rows end.
TEST_F(PdfReport, SummaryRowsKeepOneHeightAcrossPages) {
    // The first day's notes take a few lines, so that the page's last row
    // leaves a good part of a row's height free below it.
    std::string note;
    // 20 repeats of "uwaga " give 120 characters, enough to wrap over several lines.
    for (int i = 0; i < 20; ++i) note += "uwaga ";
    WorkerReport acts;
    // 23 days of 8 h make 184:00, which the second page's sums must show.
    for (int day = 1; day <= 23; ++day) {
        char start[32], end[32];
        std::snprintf(start, sizeof start, "2025-03-%02d 08:00:00", day);
        std::snprintf(end, sizeof end, "2025-03-%02d 16:00:00", day);
        acts.push_back(activity("Work", start, end, day == 1 ? note : ""));
    }
    const auto target = dir / "long.pdf";
    ASSERT_TRUE(generate_report_file("Jan Kowalski", acts, target, company, options, opener).ok());
    // Each day row has one "16:00" (its end): every day is there once.
    const auto pages = word_tops(target, std::regex("16:00"));
    // The words on both pages must add up to all 23 days, each found exactly once, with at least
    // ten of them on the first page.
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_GE(pages[0].size(), 10u);
    EXPECT_EQ(pages[0].size() + pages[1].size(), 23u);
    // No rule under the last rows of the first page is further from the one
    // above it than a row's height: the last row is not drawn down to the
    // page's end.
    const auto gaps = rule_gaps(target, 1, dir.path());
    ASSERT_GE(gaps.size(), 10u);
    // The gap nine from the end serves as the reference row height. Each of the last eight gaps
    // may exceed it by at most 2 px, so no row is stretched to fill the page.
    const int row = gaps[gaps.size() - 9];
    for (size_t i = gaps.size() - 8; i < gaps.size(); ++i) EXPECT_LE(gaps[i], row + 2) << i;
    // The second page repeats the header and ends with the sums.
    const std::string second = pdf_text(target, 2);
    for (const char* s : {"RAPORT CZASU PRACY", "Jan Kowalski", "Początek", "SUMA", "184:00"})
        EXPECT_TRUE(contains(second, s)) << s << "\n" << second;
}

// The logo's directory and file name contain a space and a #, to test path handling. A PDF with
// the logo must be larger than one without it. A missing logo must fail with the searched path in
// the message and leave no file behind.
TEST_F(PdfReport, LogoIsServedAndAMissingLogoFailsThePreparation) {
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    const auto logo_path = dir / "logo dir" / "logo#1.png";
    std::filesystem::create_directories(logo_path.parent_path());
    ASSERT_TRUE(logo.save(QString::fromStdString(logo_path.string())));

    company.company_logo = logo_path.string();
    const auto with_logo = dir / "logo.pdf";
    // An empty activity list still produces a report file.
    ASSERT_TRUE(generate_report_file("A", {}, with_logo, company, options, opener).ok());
    company.company_logo.clear();
    const auto without = dir / "plain.pdf";
    ASSERT_TRUE(generate_report_file("A", {}, without, company, options, opener).ok());
    EXPECT_GT(std::filesystem::file_size(with_logo), std::filesystem::file_size(without));

    company.company_logo = (dir / "gone.png").string();
    const auto target = dir / "missing-logo.pdf";
    const auto r = generate_report_file("A", {}, target, company, options, opener);
    EXPECT_EQ(r.message, "Nie udało się przygotować PDF: file not found (searched at " + (dir / "gone.png").string() + ")");
    EXPECT_FALSE(std::filesystem::exists(target));
}

TEST_F(PdfReport, CombinedFileHasOneSectionPerWorker) {
    std::vector<ReportSection> sections;
    for (const char* name : {"Anna Nowak", "Jan Kowalski"})
        sections.push_back({name, {activity("Work", "2025-03-03 08:00:00", "2025-03-03 12:00:00", "", name)}});
    const auto target = dir / "all.pdf";
    // kReportSummary selects the summary layout, and each worker's section starts a new page, so
    // two workers give two pages.
    ASSERT_TRUE(generate_combined_file(sections, kReportSummary, target, company, options, opener).ok());
    ASSERT_EQ(pdf_pages(target), 2);
    EXPECT_TRUE(contains(pdf_text(target, 1), "Anna Nowak"));
    EXPECT_FALSE(contains(pdf_text(target, 1), "Jan Kowalski"));
    EXPECT_TRUE(contains(pdf_text(target, 2), "Jan Kowalski"));
    EXPECT_TRUE(contains(pdf_text(target, 2), "04:00"));
}

// The result is assigned inside the thread and read only after join, so the two threads never
// touch it at the same time.
TEST_F(PdfReport, WrittenFromAWorkerThread) {
    // Reports are written on the database thread, not the application's.
    const auto target = dir / "thread.pdf";
    ReportResult r;
    std::thread worker([&] { r = generate_report_file("A", {}, target, company, options, opener); });
    worker.join();
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(pdf_pages(target), 1);
}

// The parent directory does not exist. The message names the full target path, the cause is filled
// in, and the opener is never called.
TEST_F(PdfReport, UnwritableTargetNamesThePath) {
    const auto target = dir / "missing" / "r.pdf";
    const auto r = generate_report_file("A", {}, target, company, options, opener);
    EXPECT_EQ(r.message, "Nie udało się zapisać PDF: " + target.string());
    EXPECT_FALSE(r.cause.empty());
    EXPECT_TRUE(opened.empty());
}

// Absolute POSIX paths are normalized and kept as they are, so /srv/img stays outside root. A
// drive path has its drive dropped and its rest placed under root. Relative paths are normalized
// under root. Any ".." that climbs above its base gives nullopt, including one placed right after
// "/".
TEST(PdfHost, ResourcePathsStayInsideTheirBase) {
    const std::filesystem::path root = "/work/root";
    struct Case {
        std::string path;
        std::optional<std::filesystem::path> expected;
    };
    const Case cases[] = {
        {"/srv/logo/../img/logo.png", std::filesystem::path("/srv/img/logo.png")},
        {"C:\\Users\\Ala\\logo.png", std::filesystem::path("/work/root/Users/Ala/logo.png")},
        {"img/./a/../logo.png", std::filesystem::path("/work/root/img/logo.png")},
        {"../secret.png", std::nullopt},
        {"/../etc/passwd", std::nullopt},
        {"img/../../x.png", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(resolve_resource_path(c.path, root), c.expected) << c.path;
}

TEST(PdfMarkup, DetailedColumnsAndNameCut) {
    WorkerReport acts = {activity("Work", "2025-03-03 08:00:00", "2025-03-03 16:00:00")};
    const auto cols = detailed_columns(acts, PdfMargins{10, 10, 10, 10});
    // With one activity the date column is 15 × 2.1 + 4.0 = 35.5, while an empty list gives 12.4.
    EXPECT_DOUBLE_EQ(cols.date, 15 * 2.1 + 4.0);
    EXPECT_NEAR(cols.mid, 23.0, 0.1);
    EXPECT_EQ(cols.name_chars, 30u);
    EXPECT_EQ(detailed_columns({}, PdfMargins{10, 10, 10, 10}).date, 12.4);
    const std::string long_name(31, 'x');
    // A name longer than the limit keeps limit − 1 characters plus an ellipsis, so 31 x's give 29
    // x's and "…", 30 characters in all. A name exactly at the limit stays unchanged.
    EXPECT_EQ(cut_name(long_name, 30), std::string(29, 'x') + "\u2026");
    EXPECT_EQ(cut_name(std::string(30, 'x'), 30), std::string(30, 'x'));
}

}  // namespace
}  // namespace vurnal::report
