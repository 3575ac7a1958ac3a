// Periods at the edges of a report's range and across the clock changes:
// each period is counted once, in the report of the day it starts, for the
// time that really passed.
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "report/civil_time.h"
#include "report/pairing.h"
#include "report/report_files.h"
#include "report_fixtures.h"
#include "xlsx_reader.h"

namespace vurnal::report {
namespace {

using namespace test;

// Fixed "now" handed to the pairing as limits.now, so the results do not depend on the clock; the
// simple-scheme cases expect this value as the end of each period.
const char* kNow = "2030-01-01 12:00:00";
// The expected notes, compared verbatim: N3 is expected for a Stop with no Start before it in the
// range, N5 for a Start that comes while a night is still open, N8 when the work limit is passed,
// and N9 for a period left without a Stop.
const std::string N3 = "Błąd: Stop bez poprzedzającego Start";
const std::string N5 = "Błąd: brak Stop przed kolejnym Start";
const std::string N8 = "Błąd: przekroczono maksymalny czas pracy bez przerwy";
const std::string N9 = "Błąd: brak Stop (sesja niezamknięta)";

// One reading: a local time in the "YYYY-MM-DD HH:MM:SS" form that at() and event() accept, plus
// its marker text.
struct Read {
    std::string when;
    std::string marker;
};

// One expected activity; start and end go through at(), and minutes are compared as seconds
// (minutes * 60).
struct Expected {
    std::string kind;
    std::string start;
    std::string end;
    int64_t minutes;
    std::string notes;
};

// Numbers the events from id 1 for worker 7 in read order and passes the scheme both as each
// event's device model and as the pairing scheme. The limit is given in hours and turned into
// seconds (the default 24 gives 86400). Only the first..last range changes between calls, so one
// list of reads can be paired for several reports.
WorkerReport pair(const std::vector<Read>& reads, int32_t scheme, Date first, Date last, int64_t limit_hours = 24,
                  int64_t break_warning = 0) {
    std::vector<db::Event> events;
    int64_t id = 1;
    for (const auto& r : reads) events.push_back(event(id++, 7, r.when, r.marker, scheme));
    PairingLimits limits;
    limits.max_work_without_break = Seconds{limit_hours * 3600};
    limits.break_warning_minutes = break_warning;
    limits.now = at(kNow);
    return pair_events(7, "Jan Kowalski", events, scheme, first, last, limits);
}

// The size check stops the test before indexing, so a missing or extra activity cannot read past
// either vector; SCOPED_TRACE tags each failure with the activity's index.
void expect_activities(const WorkerReport& acts, const std::vector<Expected>& expected) {
    ASSERT_EQ(acts.size(), expected.size());
    for (size_t i = 0; i < acts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(acts[i].kind, expected[i].kind);
        EXPECT_EQ(acts[i].start, at(expected[i].start));
        EXPECT_EQ(acts[i].end, at(expected[i].end));
        EXPECT_EQ(acts[i].duration, Seconds{expected[i].minutes * 60});
        EXPECT_EQ(acts[i].notes, expected[i].notes);
    }
}

// The same events seen from the November and the December report of 2026.
TEST(RangeEdges, EachPeriodIsInTheReportOfTheDayItStarts) {
    // limit_hours keeps its default of 24 unless a case gives a sixth value.
    struct Case {
        std::string name;
        int32_t scheme;
        std::vector<Read> reads;
        std::vector<Expected> november, december;
        int64_t limit_hours = 24;
    };
    // Each case pairs the same reads twice, once per month, so a period is checked both for being
    // counted in the month it starts and for being absent from the next month.
    const Case cases[] = {
        {"night shift across the month's end",
         563,
         {{"2026-11-30 22:00:00", "Start"}, {"2026-12-01 06:00:00", "Stop"}},
         {{"Work", "2026-11-30 22:00:00", "2026-12-01 06:00:00", 8 * 60, ""}},
         {}},
        {"a break after midnight closes the night; the rest is December's",
         563,
         {{"2026-11-30 22:00:00", "Start"},
          {"2026-12-01 02:00:00", "Break"},
          {"2026-12-01 02:30:00", "Start"},
          {"2026-12-01 07:00:00", "Stop"}},
         {{"Work", "2026-11-30 22:00:00", "2026-12-01 02:00:00", 4 * 60, ""}},
         {{"Break", "2026-12-01 02:00:00", "2026-12-01 02:30:00", 30, ""},
          {"Work", "2026-12-01 02:30:00", "2026-12-01 07:00:00", 270, ""}}},
        {"a Start after the range closes the night as an error",
         563,
         {{"2026-11-30 22:00:00", "Start"}, {"2026-12-01 08:00:00", "Start"}, {"2026-12-01 16:00:00", "Stop"}},
         {{"Błąd", "2026-11-30 22:00:00", "2026-12-01 08:00:00", 0, N5}},
         {{"Work", "2026-12-01 08:00:00", "2026-12-01 16:00:00", 8 * 60, ""}}},
        {"the work limit is checked on the closed night",
         563,
         {{"2026-11-30 20:00:00", "Start"}, {"2026-12-01 07:00:00", "Stop"}},
         {{"Work", "2026-11-30 20:00:00", "2026-12-01 07:00:00", 11 * 60, N8}},
         {},
         10},
        {"no closing read within the work limit past the range",
         563,
         {{"2026-11-30 22:00:00", "Start"}, {"2026-12-01 09:00:00", "Stop"}},
         {{"Work", "2026-11-30 22:00:00", "2026-11-30 00:00:00", 0, N9}},
         {{"Błąd", "2026-12-01 09:00:00", "2026-12-01 09:00:00", 0, N3}},
         8},
        {"no closing read within 24 hours past the range",
         563,
         {{"2026-11-30 22:00:00", "Start"}, {"2026-12-02 06:00:00", "Stop"}},
         {{"Work", "2026-11-30 22:00:00", "2026-11-30 00:00:00", 0, N9}},
         {{"Błąd", "2026-12-02 06:00:00", "2026-12-02 06:00:00", 0, N3}}},
        {"a period open since before the last day stays open",
         563,
         {{"2026-11-29 22:00:00", "Start"}, {"2026-12-01 06:00:00", "Stop"}},
         {{"Work", "2026-11-29 22:00:00", "2026-11-30 00:00:00", 0, N9}},
         {{"Błąd", "2026-12-01 06:00:00", "2026-12-01 06:00:00", 0, N3}}},
        {"day shifts on both sides are untouched",
         563,
         {{"2026-11-30 08:00:00", "Start"},
          {"2026-11-30 16:00:00", "Stop"},
          {"2026-12-01 08:00:00", "Start"},
          {"2026-12-01 16:00:00", "Stop"}},
         {{"Work", "2026-11-30 08:00:00", "2026-11-30 16:00:00", 8 * 60, ""}},
         {{"Work", "2026-12-01 08:00:00", "2026-12-01 16:00:00", 8 * 60, ""}}},
        {"the simple scheme pairs each day alone, as before",
         562,
         {{"2026-11-30 22:00:00", "NA_SIMPLE"}, {"2026-12-01 06:00:00", "NA_SIMPLE"}},
         {{"Work", "2026-11-30 22:00:00", kNow, 0, ""}},
         {{"Work", "2026-12-01 06:00:00", kNow, 0, ""}}},
    };
    // SCOPED_TRACE nests the case name and then the month, so a failure shows which report it came
    // from.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            SCOPED_TRACE("November");
            // November range 1..30: a night starting on the 30th is the last period this report
            // owns.
            expect_activities(pair(c.reads, c.scheme, ymd(2026, 11, 1), ymd(2026, 11, 30), c.limit_hours), c.november);
        }
        {
            SCOPED_TRACE("December");
            // December range 1..31: a period started on 30 November must not show up here again,
            // either as work or as an error.
            expect_activities(pair(c.reads, c.scheme, ymd(2026, 12, 1), ymd(2026, 12, 31), c.limit_hours), c.december);
        }
    }
}

// 2026: clocks go forward on 29 March (02:00 → 03:00) and back on 25 October
// (03:00 → 02:00). A time of the repeated hour counts at its first occurrence
// (summer time); a time of the skipped hour as the moment of the change.
TEST(ClockChanges, DurationsAreTheTimeThatPassed) {
    // minutes lists the expected duration of each activity in order; notes, when set, is checked
    // only on the last activity; a break_warning above zero also checks the warning note on the
    // second activity.
    struct Case {
        std::string name;
        int32_t scheme;
        std::vector<Read> reads;
        std::vector<int64_t> minutes;
        std::string notes = {};
        int64_t limit_hours = 24;
        int64_t break_warning = 0;
    };
    // Durations are real elapsed time: the autumn night 22:00→06:00 is 9 h because 02:00–03:00
    // happens twice, and the spring night is 7 h because that hour is skipped. For 02:30→04:00 on
    // 25 October, the start counts in summer time, giving 1 h 30 + 1 h = 150 min. A skipped-hour
    // start of 02:30 counts as 03:00, so 02:30→06:00 gives 3 h.
    const Case cases[] = {
        {"autumn night", 563, {{"2026-10-24 22:00:00", "Start"}, {"2026-10-25 06:00:00", "Stop"}}, {9 * 60}},
        {"spring night", 563, {{"2026-03-28 22:00:00", "Start"}, {"2026-03-29 06:00:00", "Stop"}}, {7 * 60}},
        {"autumn day shift", 563, {{"2026-10-25 08:00:00", "Start"}, {"2026-10-25 16:00:00", "Stop"}}, {8 * 60}},
        {"spring day shift", 563, {{"2026-03-29 08:00:00", "Start"}, {"2026-03-29 16:00:00", "Stop"}}, {8 * 60}},
        {"autumn early shift, simple scheme",
         562,
         {{"2026-10-25 01:00:00", "NA_SIMPLE"}, {"2026-10-25 05:00:00", "NA_SIMPLE"}},
         {5 * 60}},
        {"spring early shift, simple scheme",
         562,
         {{"2026-03-29 01:00:00", "NA_SIMPLE"}, {"2026-03-29 05:00:00", "NA_SIMPLE"}},
         {3 * 60}},
        {"repeated hour read at its first occurrence",
         563,
         {{"2026-10-25 02:30:00", "Start"}, {"2026-10-25 04:00:00", "Stop"}},
         {150}},
        {"both reads in the repeated hour", 563, {{"2026-10-25 02:10:00", "Start"}, {"2026-10-25 02:50:00", "Stop"}}, {40}},
        {"start in the skipped hour", 563, {{"2026-03-29 02:30:00", "Start"}, {"2026-03-29 06:00:00", "Stop"}}, {3 * 60}},
        {"stop in the skipped hour", 563, {{"2026-03-29 01:30:00", "Start"}, {"2026-03-29 02:30:00", "Stop"}}, {30}},
        {"both reads in the skipped hour", 563, {{"2026-03-29 02:15:00", "Start"}, {"2026-03-29 02:45:00", "Stop"}}, {0}},
        {"the work limit counts the extra hour",
         563,
         {{"2026-10-24 22:00:00", "Start"}, {"2026-10-25 06:00:00", "Stop"}},
         {9 * 60},
         N8,
         8},
        {"the break warning counts the extra hour",
         563,
         {{"2026-10-25 00:30:00", "Start"},
          {"2026-10-25 01:30:00", "Break"},
          {"2026-10-25 03:00:00", "Start"},
          {"2026-10-25 04:00:00", "Stop"}},
         {60, 150, 60},
         "",
         24,
         120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The report range is the whole month of the first read, so the periods always start
        // inside the range.
        const Date day = date_of(at(c.reads.front().when));
        const Date first{day.year(), day.month(), std::chrono::day{1}};
        // std::chrono::last yields the month's final day without hard-coding 31 or 30.
        const Date last{day.year() / day.month() / std::chrono::last};
        const auto acts = pair(c.reads, c.scheme, first, last, c.limit_hours, c.break_warning);
        ASSERT_EQ(acts.size(), c.minutes.size());
        // Each duration is compared separately; the streamed index tells which one failed.
        for (size_t i = 0; i < acts.size(); ++i) EXPECT_EQ(acts[i].duration, Seconds{c.minutes[i] * 60}) << i;
        // An empty notes value means the case makes no claim about notes.
        if (!c.notes.empty()) {
            EXPECT_EQ(acts.back().notes, c.notes);
        }
        // Only the break case sets a warning: the break from 01:30 to 03:00 across the repeated
        // hour lasts 150 min, which is over the 120-min threshold, so the second activity carries
        // the warning with 150.
        if (c.break_warning > 0) {
            EXPECT_EQ(acts[1].notes, "Ostrzeżenie: czas przerwy przekroczył 150min");
        }
        // Stored times are shown as written.
        EXPECT_EQ(acts.front().start, at(c.reads.front().when));
    }
}

// The November and December files of a night shift across the months' edge,
// written by the real writers: the eight hours are in November only.
class RangeEdgeFiles : public ::testing::Test {
protected:
    // Sets the options' range to the month m of 2026 and pairs the same night shift, 30 November
    // 22:00 → 1 December 06:00, so each file sees one fixed set of reads.
    WorkerReport month(unsigned m) {
        const Date first = ymd(2026, m, 1), last = Date{std::chrono::year{2026} / std::chrono::month{m} / std::chrono::last};
        options.date_from = first;
        options.date_to = last;
        return pair({{"2026-11-30 22:00:00", "Start"}, {"2026-12-01 06:00:00", "Stop"}}, 563, first, last);
    }

    // Date format 0 is held for the fixture's lifetime, which gives day-first dates such as
    // 30-11-2026 in the expected CSV row.
    DateFormatScope date_format{0};
    TempDir dir;
    // The opener does nothing, so generating a file opens no viewer.
    FileOpener opener = [](const std::filesystem::path&) {};
    ReportCompany company{"Firma", "", "", "", ""};
    ReportOptions options{};
};

// The CSV and XLSX writers must both place the 8 hours on the 30 November row and in November's
// total, and leave December at zero with no error text.
TEST_F(RangeEdgeFiles, CsvAndXlsxCountTheNightInNovemberOnly) {
    const auto nov = dir / "nov.csv", dec = dir / "dec.csv";
    ASSERT_TRUE(generate_report_file("Jan Kowalski", month(11), nov, company, options, opener).ok());
    ASSERT_TRUE(generate_report_file("Jan Kowalski", month(12), dec, company, options, opener).ok());
    const std::string n = read_file(nov), d = read_file(dec);
    EXPECT_NE(n.find("PN   30-11-2026;22:00;06:00;08:00;00:00;00:00;08:00;;\n"), std::string::npos) << n;
    EXPECT_NE(n.find(";;SUMA;08:00;00:00;00:00;08:00;;;\n"), std::string::npos) << n;
    EXPECT_EQ(n.find("Błąd"), std::string::npos) << n;
    // December's total is all zeros and has no "Błąd": the 06:00 Stop on 1 December belongs to
    // November's night and is not reported again as a stray Stop.
    EXPECT_NE(d.find(";;SUMA;00:00;00:00;00:00;00:00;;;\n"), std::string::npos) << d;
    EXPECT_EQ(d.find("Błąd"), std::string::npos) << d;

    const auto detailed = dir / "nov_detailed.csv";
    ASSERT_TRUE(generate_detailed_report("Jan Kowalski", month(11), detailed, company, options, opener).ok());
    // The detailed report shows the same night as one 22:00–06:00 work row of 08:00.
    EXPECT_NE(read_file(detailed).find(";22:00;06:00;Praca;08:00;"), std::string::npos) << read_file(detailed);

    const auto xlsx = dir / "nov.xlsx";
    ASSERT_TRUE(generate_report_file("Jan Kowalski", month(11), xlsx, company, options, opener).ok());
    const auto nov_book = read_xlsx(xlsx);
    bool found = false;
    // Checks only that some cell on the first sheet reads exactly 08:00; which cell holds it is
    // not checked.
    for (const auto& [cell, text] : nov_book.sheets.at(0).cells) found = found || text == "08:00";
    EXPECT_TRUE(found);
    const auto dec_xlsx = dir / "dec.xlsx";
    ASSERT_TRUE(generate_report_file("Jan Kowalski", month(12), dec_xlsx, company, options, opener).ok());
    const auto dec_book = read_xlsx(dec_xlsx);
    // No cell on December's first sheet may show the night's 08:00 or an error note.
    for (const auto& [cell, text] : dec_book.sheets.at(0).cells) {
        EXPECT_NE(text, "08:00") << cell;
        EXPECT_EQ(text.find("Błąd"), std::string::npos) << cell;
    }
}

TEST_F(RangeEdgeFiles, PdfCountsTheAutumnNightsNineHours) {
    // The PDF is read back through the external pdftotext tool, so without it the test is skipped
    // instead of failing.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "poppler-utils not installed";
    const Date first = ymd(2026, 10, 1), last = ymd(2026, 10, 31);
    options.date_from = first;
    options.date_to = last;
    // The autumn night from the clock-change test, placed in an October range.
    const auto acts = pair({{"2026-10-24 22:00:00", "Start"}, {"2026-10-25 06:00:00", "Stop"}}, 563, first, last);
    const auto target = dir / "oct.pdf";
    ASSERT_TRUE(generate_report_file("Jan Kowalski", acts, target, company, options, opener).ok());
    QProcess p;
    p.start("pdftotext", {QString::fromStdString(target.string()), "-"});
    // Waits up to 60 s; if the tool fails, the output is empty and the 09:00 check below fails.
    p.waitForFinished(60000);
    const std::string text = p.readAllStandardOutput().toStdString();
    // The file must show the 9 h that really passed, and 08:00 (the wall-clock difference) must
    // not appear anywhere in its text.
    EXPECT_NE(text.find("09:00"), std::string::npos) << text;
    EXPECT_EQ(text.find("08:00"), std::string::npos) << text;
}

}  // namespace
}  // namespace vurnal::report
