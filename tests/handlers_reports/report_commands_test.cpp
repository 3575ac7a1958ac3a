// Reports page callbacks: the table and model-check commands of a selection,
// the worker selection, the saved filter and the report file exports.
#include "app_paths.h"
#include "reports_test_support.h"

#include "handlers/report_handlers.h"

namespace vurnal::handlers::testing {
namespace {

using Reports = Handlers;
using namespace std::chrono;

// Four listed workers. Piotr Zieliński's id -1 means he has none, so his commands carry no worker
// id and his id is left out of saved selections.
const QStringList kNames = {"Anna Nowak", "Jan Kowalski", "Ola", "Piotr Zieliński"};
const QList<int> kIds = {4, 9, 11, -1};

// Lists the workers and sets March 2025, scheme 563 and the settings for a 10-hour work limit and
// an 11-hour rest. It then drains what those setters sent, so each test starts with nothing
// queued.
struct ReportsMarch : Reports {
    void SetUp() override {
        Reports::SetUp();
        list_workers(kNames, kIds);
        ev().set_start_date({1, 3, 2025});
        ev().set_end_date({31, 3, 2025});
        ev().set_device_type_code(563);
        settings().set_work_time(QStringLiteral(" 10h "));
        settings().set_min_break_time(11);
        settings().set_max_break_warning(120);
        sent();
    }
    // work_limit comes from " 10h " (36000 s, blanks trimmed) and second_limit from the 11-hour
    // minimum break (39600 s).
    static void expect_march_options(const db::ReportOptions& o) {
        EXPECT_EQ(o.scheme, 563);
        EXPECT_EQ(o.start, year_month_day{year{2025} / 3 / 1});
        EXPECT_EQ(o.end, year_month_day{year{2025} / 3 / 31});
        EXPECT_EQ(o.break_warning_minutes, 120);
        EXPECT_EQ(o.work_limit, seconds{36000});
        EXPECT_EQ(o.second_limit, seconds{39600});
    }
};

TEST_F(ReportsMarch, TableCommandFollowsTheSelection) {
    // Three flags send one GenerateReportTableMulti with the flagged names in list order.
    select({1, 0, 1, 1});
    Q_EMIT rep().generate_report_table();
    auto multi = only<db::GenerateReportTableMulti>();
    expect_march_options(multi.options);
    EXPECT_EQ(multi.workers, (std::vector<std::string>{"Anna Nowak", "Ola", "Piotr Zieliński"}));

    // One worker: the flagged one with its id, whatever name is kept beside
    // the flags; a name without a blank is a name all the same.
    const std::vector<std::tuple<QList<int>, std::string, std::optional<int64_t>>> singles = {
        {{0, 1, 0, 0}, "Jan Kowalski", 9}, {{0, 0, 1, 0}, "Ola", 11}, {{0, 0, 0, 1}, "Piotr Zieliński", std::nullopt}};
    // Exactly one flag sends GenerateReportTable with the flagged worker's name and id. The
    // report_worker_name set to "Anna Nowak" is not used, and Piotr's -1 becomes no id.
    for (const auto& [flags, name, id] : singles) {
        select(flags);
        rep().set_report_worker_name(QStringLiteral("Anna Nowak"));
        Q_EMIT rep().generate_report_table();
        auto one = only<db::GenerateReportTable>();
        expect_march_options(one.options);
        EXPECT_EQ(one.worker, name);
        EXPECT_EQ(one.worker_id, id);
    }

    // Nothing to ask for: nobody, a blank name, a range of impossible dates.
    // The table empties at once.
    const auto empties_the_table = [&](const char* what) {
        // Seeds a row and a selection so the test can see both cleared.
        rep().report_rows()->replace({{"x"}});
        rep().set_selected_report_row(0);
        Q_EMIT rep().generate_report_table();
        EXPECT_TRUE(sent().empty()) << what;
        EXPECT_EQ(rep().report_rows()->count(), 0) << what;
        EXPECT_EQ(rep().selected_report_row(), -1) << what;
    };
    select({0, 0, 0, 0});
    empties_the_table("nobody");
    // Makes Ola's name two blanks; flagging her alone then counts as nobody.
    ev().worker_names()->set(2, QStringLiteral("  "));
    select({0, 0, 1, 0});
    empties_the_table("blank");
    select({0, 1, 0, 0});
    // 31 February is not a date, so no command goes out and the table empties.
    ev().set_end_date({31, 2, 2025});
    empties_the_table("31 February");
}

TEST_F(ReportsMarch, DeviceTypeCheck) {
    // No worker is flagged yet, so no check is sent.
    Q_EMIT rep().check_device_types();
    EXPECT_TRUE(sent().empty());
    // Only flag value 1 counts: the 2 on Ola is skipped, leaving Jan and Piotr.
    select({0, 1, 2, 1});
    Q_EMIT rep().check_device_types();
    auto c = only<db::CheckDeviceTypes>();
    EXPECT_EQ(c.from, year_month_day{year{2025} / 3 / 1});
    EXPECT_EQ(c.to, year_month_day{year{2025} / 3 / 31});
    EXPECT_EQ(c.selected_workers, (std::vector<std::string>{"Jan Kowalski", "Piotr Zieliński"}));
}

// The popup edits the shared flags in place and hands them over.
TEST_F(ReportsMarch, ApplyWorkerSelection) {
    globals::IntListModel& flags = *ev().selected_workers();
    flags.replace({0, 0, 0, 0});
    sent();
    // The popup passes the shared flag list itself as a QObject. With no flags only the events
    // table is asked for, and the name and selection text are cleared.
    Q_EMIT rep().apply_worker_selection(QVariant::fromValue<QObject*>(&flags));
    auto none = sent();
    ASSERT_EQ(none.size(), 1u);  // the events table; no table, no check
    EXPECT_TRUE(std::holds_alternative<db::GenerateEventTable>(none[0]));
    EXPECT_EQ(ev().selected_worker_count(), 0);
    EXPECT_EQ(rep().report_worker_name(), "");
    EXPECT_EQ(ev().selection_text(), "");

    flags.replace({0, 1, 0, 1});
    sent();
    Q_EMIT rep().apply_worker_selection(QVariant::fromValue<QObject*>(&flags));
    auto two = sent();
    // Two flags send the events table, the multi-worker table and the model check, in that order.
    // The report name becomes the first flagged worker and the selection text reads "wielu".
    ASSERT_EQ(two.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<db::GenerateEventTable>(two[0]));
    EXPECT_EQ(std::get<db::GenerateReportTableMulti>(two[1]).workers,
              (std::vector<std::string>{"Jan Kowalski", "Piotr Zieliński"}));
    EXPECT_EQ(std::get<db::CheckDeviceTypes>(two[2]).selected_workers,
              (std::vector<std::string>{"Jan Kowalski", "Piotr Zieliński"}));
    EXPECT_EQ(ev().selected_worker_count(), 2);
    EXPECT_EQ(rep().report_worker_name(), "Jan Kowalski");
    EXPECT_EQ(ev().selection_text(), "wielu");

    // Anything but the program's own list counts as no flags.
    Q_EMIT rep().apply_worker_selection(QVariant(QVariantList{1, 1}));
    EXPECT_EQ(ev().selected_worker_count(), 0);
}

TEST_F(ReportsMarch, SelectAllAndRestore) {
    // Selecting all sets every flag, counts 4 and saves the ids 4, 9 and 11, leaving out Piotr's
    // -1. Neither select nor deselect sends a command.
    Q_EMIT rep().select_all_workers(true);
    EXPECT_EQ(ev().selected_workers()->rows(), (QList<int>{1, 1, 1, 1}));
    EXPECT_EQ(ev().selected_worker_count(), 4);
    EXPECT_EQ(app::load_settings().report_selected_worker_ids, (std::vector<int64_t>{4, 9, 11}));
    Q_EMIT rep().select_all_workers(false);
    EXPECT_EQ(ev().selected_workers()->rows(), (QList<int>{0, 0, 0, 0}));
    EXPECT_EQ(ev().selected_worker_count(), 0);
    EXPECT_TRUE(sent().empty());

    // Saved [3, 9]: only worker 9 is listed.
    ASSERT_FALSE(app::update_settings([](app::Settings& s) { s.report_selected_worker_ids = {3, 9}; }));
    // Of the saved ids only 9 is listed, so Jan's flag alone is set; with one worker, a
    // single-worker table goes out and no model check.
    Q_EMIT rep().setup_report_view();
    EXPECT_EQ(ev().selected_workers()->rows(), (QList<int>{0, 1, 0, 0}));
    EXPECT_EQ(ev().selected_worker_count(), 1);
    EXPECT_EQ(ev().selection_text(), "Jan Kowalski");
    EXPECT_EQ(rep().report_worker_name(), "Jan Kowalski");
    auto cmds = sent();
    ASSERT_EQ(cmds.size(), 2u);  // no CheckDeviceTypes
    EXPECT_TRUE(std::holds_alternative<db::GenerateEventTable>(cmds[0]));
    EXPECT_EQ(std::get<db::GenerateReportTable>(cmds[1]).worker, "Jan Kowalski");

    ASSERT_FALSE(app::update_settings([](app::Settings& s) { s.report_selected_worker_ids = {77}; }));
    // No saved id is listed: the flags stay as they were and nothing is sent.
    Q_EMIT rep().setup_report_view();
    EXPECT_EQ(ev().selected_workers()->rows(), (QList<int>{0, 1, 0, 0}));
    EXPECT_TRUE(sent().empty());
}

// The company name written first must survive the save.
TEST_F(ReportsMarch, SaveFiltersWritesOnlyTheReportKeys) {
    ASSERT_FALSE(app::update_settings([](app::Settings& s) { s.company_name = "Firma"; }));
    rep().worker_ids()->replace({5, 7, -1});
    // Flags at 0 and 2 pick ids 5 and -1; -1 is dropped, so only 5 is saved. The start date comes
    // from SetUp, the end date from this test.
    ev().selected_workers()->replace({1, 0, 1, 0});
    ev().set_end_date({30, 4, 2025});
    Q_EMIT rep().save_filters();
    app::Settings s = app::load_settings();
    EXPECT_EQ(s.report_selected_worker_ids, (std::vector<int64_t>{5}));
    EXPECT_EQ(std::make_tuple(s.report_start_year, s.report_start_month, s.report_start_day), std::make_tuple(2025, 3, 1));
    EXPECT_EQ(std::make_tuple(s.report_end_year, s.report_end_month, s.report_end_day), std::make_tuple(2025, 4, 30));
    EXPECT_EQ(s.report_device_type, 563);
    EXPECT_EQ(s.company_name, "Firma");

    rep().worker_ids()->replace({5});
    // There are more flags than ids: the extra flag has no id and is ignored.
    ev().selected_workers()->replace({1, 1});
    Q_EMIT rep().save_filters();
    EXPECT_EQ(app::load_settings().report_selected_worker_ids, (std::vector<int64_t>{5}));
}

TEST_F(ReportsMarch, SortAndWidth) {
    rep().report_rows()->replace({{"B", "", "", "10:15", "", "", "2025-03-02   08:00", ""},
                                  {"A", "", "", "08:00", "", "", "2025-03-01   08:00", ""}});
    rep().set_selected_report_row(0);
    // Column 1 ascending brings "A" to the top; the selected "B" row moves to 1.
    Q_EMIT rep().sort_report(1, true);
    EXPECT_EQ(rep().report_rows()->get(0).value("name").toString(), "A");
    EXPECT_EQ(rep().selected_report_row(), 1);
    // Column 3 descending sorts "10:15" above "08:00", so "B" is first again.
    Q_EMIT rep().sort_report(3, false);
    EXPECT_EQ(rep().report_rows()->get(0).value("name").toString(), "B");
    Q_EMIT rep().report_width_changed(1330);
    // 1330 gives 350, as reports_wide_column_width does.
    EXPECT_DOUBLE_EQ(rep().report_column_width(), 350);
}

struct ReportFiles : ReportsMarch {
    // Each file option comes from one setting: count_break gives option_a, count_remote option_b,
    // break_time option_number and report_type report_kind. last_report_format "pdf" gives the
    // dialog's default extension and filter index 1.
    void SetUp() override {
        ReportsMarch::SetUp();
        settings().set_company_name(QStringLiteral("Firma sp. z o.o."));
        settings().set_company_logo(QStringLiteral("logo.png"));
        settings().set_count_break(true);
        settings().set_count_remote(false);
        settings().set_break_time(15);
        settings().set_pdf_margin_left(12);
        rep().set_report_type(1);
        ASSERT_FALSE(app::update_settings([](app::Settings& s) { s.last_report_format = "pdf"; }));
    }
};

TEST_F(ReportFiles, OneWorker) {
    // Each save dialog takes the next queued answer; with the queue empty it comes back cancelled.
    dialogs->answers.push_back("/tmp/raporty/JanKowalski_250301_250331.pdf");
    Q_EMIT rep().export_report(QStringLiteral("Jan Kowalski"), QStringLiteral("report"));
    ASSERT_EQ(dialogs->saves.size(), 1u);
    // The default name is the worker name without blanks plus the range as YYMMDD_YYMMDD, here
    // 250301_250331.
    EXPECT_EQ(dialogs->saves[0].default_name, "JanKowalski_250301_250331");
    EXPECT_EQ(dialogs->saves[0].default_extension, "pdf");
    EXPECT_EQ(dialogs->saves[0].filter_index, 1);
    auto f = only<db::GenerateReportFile>();
    EXPECT_EQ(f.worker, "Jan Kowalski");
    expect_march_options(f.options);
    EXPECT_EQ(f.file.path, "/tmp/raporty/JanKowalski_250301_250331.pdf");
    EXPECT_EQ(f.file.report_kind, 1);
    EXPECT_TRUE(f.file.option_a);
    EXPECT_FALSE(f.file.option_b);
    EXPECT_EQ(f.file.option_number, 15);
    EXPECT_DOUBLE_EQ(f.file.margin_left, 12.0);
    EXPECT_EQ(f.file.header.line1, "Firma sp. z o.o.");
    // The stored logo name stands for the file in the application folder.
    ASSERT_TRUE(app::app_folder());
    // The logo setting holds a bare file name; the header gets it joined to the application
    // folder.
    EXPECT_EQ(f.file.header.line5, *app::app_folder() + "/logo.png");

    EXPECT_EQ(f.worker_id, std::nullopt);  // nobody selected: by name

    // Cancelled: nothing.
    Q_EMIT rep().export_report(QStringLiteral("Jan Kowalski"), QStringLiteral("report"));
    EXPECT_TRUE(sent().empty());

    // The one selected worker goes by id.
    select({0, 1, 0, 0});
    dialogs->answers.push_back("/tmp/raporty/j.pdf");
    Q_EMIT rep().export_report(QStringLiteral("Jan Kowalski"), QStringLiteral("report"));
    EXPECT_EQ(only<db::GenerateReportFile>().worker_id, std::optional<int64_t>(9));
}

TEST_F(ReportFiles, CombinedAndOneFilePerWorker) {
    globals::IntListModel flags;
    // Flag 2 is not a selection, so Anna and Piotr are the workers.
    flags.replace({1, 2, 0, 1});
    const auto arg = QVariant::fromValue<QObject*>(&flags);

    dialogs->answers.push_back("/tmp/r/raport_zbiorczy_250301_250331.xlsx");
    // true asks for one combined file: its default name is raport_zbiorczy plus the range, and the
    // chosen path is used as given.
    Q_EMIT rep().export_report_combined(QString(), arg, true);
    EXPECT_EQ(dialogs->saves.back().default_name, "raport_zbiorczy_250301_250331");
    auto c = only<db::GenerateReportCombined>();
    EXPECT_EQ(c.workers, (std::vector<std::string>{"Anna Nowak", "Piotr Zieliński"}));
    EXPECT_EQ(c.file.path, "/tmp/r/raport_zbiorczy_250301_250331.xlsx");

    dialogs->answers.push_back("/tmp/r/cokolwiek.csv");
    // false asks for one file per worker, with raport plus the range as the default name. Each
    // file goes in the chosen folder under the worker's name and the range, with the chosen
    // extension; the chosen base name is not used.
    Q_EMIT rep().export_report_combined(QString(), arg, false);
    EXPECT_EQ(dialogs->saves.back().default_name, "raport_250301_250331");
    auto files = sent();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(std::get<db::GenerateReportFile>(files[0]).worker, "Anna Nowak");
    EXPECT_EQ(std::get<db::GenerateReportFile>(files[0]).worker_id, std::optional<int64_t>(4));
    EXPECT_EQ(std::get<db::GenerateReportFile>(files[0]).file.path, "/tmp/r/AnnaNowak_250301_250331.csv");
    EXPECT_EQ(std::get<db::GenerateReportFile>(files[1]).file.path, "/tmp/r/PiotrZieliński_250301_250331.csv");
    EXPECT_EQ(std::get<db::GenerateReportFile>(files[1]).worker_id, std::nullopt);

    // Two workers of one name: two files, each for its own worker.
    ev().worker_names()->set(1, QStringLiteral("Anna Nowak"));
    flags.replace({1, 1, 0, 0});
    dialogs->answers.push_back("/tmp/r/cokolwiek.csv");
    Q_EMIT rep().export_report_combined(QString(), arg, false);
    files = sent();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(std::get<db::GenerateReportFile>(files[0]).file.path, "/tmp/r/AnnaNowak_250301_250331.csv");
    EXPECT_EQ(std::get<db::GenerateReportFile>(files[0]).worker_id, std::optional<int64_t>(4));
    // The second file of the same name gets the suffix _2, and the ids 4 and 9 keep the workers
    // apart.
    EXPECT_EQ(std::get<db::GenerateReportFile>(files[1]).file.path, "/tmp/r/AnnaNowak_250301_250331_2.csv");
    EXPECT_EQ(std::get<db::GenerateReportFile>(files[1]).worker_id, std::optional<int64_t>(9));

    dialogs->answers.push_back("/tmp/r/bez_rozszerzenia");
    flags.replace({0, 0, 0, 0});
    // A per-worker export with no flagged worker sends nothing; the combined export below still
    // sends, with an empty worker list.
    Q_EMIT rep().export_report_combined(QString(), arg, false);
    EXPECT_TRUE(sent().empty());
    dialogs->answers.push_back("/tmp/r/x.pdf");
    Q_EMIT rep().export_report_combined(QString(), arg, true);
    EXPECT_TRUE(only<db::GenerateReportCombined>().workers.empty());
}

// The callbacks of a picked date, the scheme choice and a given selection.
TEST_F(ReportsMarch, PickedDatesSchemeAndAGivenSelection) {
    // A day past the end of its month is cut; the model check runs for the range.
    select({0, 1, 0, 1});
    // 31 April is cut to 30, and the model check then runs over 1 March to 30 April for Jan and
    // Piotr.
    ev().set_end_date({31, 4, 2025});
    sent();
    Q_EMIT rep().adjust_report_range();
    EXPECT_EQ(ev().end_date(), (globals::CalendarDate{30, 4, 2025}));
    auto check = only<db::CheckDeviceTypes>();
    EXPECT_EQ(check.from, year_month_day{year{2025} / 3 / 1});
    EXPECT_EQ(check.to, year_month_day{year{2025} / 4 / 30});
    EXPECT_EQ(check.selected_workers, (std::vector<std::string>{"Jan Kowalski", "Piotr Zieliński"}));

    // The events page: the same fit, then the events table; a range that runs
    // backwards stays as picked.
    ev().set_start_date({30, 2, 2024});
    sent();
    Q_EMIT ev().adjust_event_range();
    EXPECT_EQ(ev().start_date(), (globals::CalendarDate{29, 2, 2024}));
    EXPECT_EQ(ev().end_date(), (globals::CalendarDate{30, 4, 2025}));
    only<db::GenerateEventTable>();
    // The start now falls after the end: the date stays as picked, and the events table is still
    // asked for.
    ev().set_start_date({5, 5, 2025});
    Q_EMIT ev().adjust_event_range();
    EXPECT_EQ(ev().start_date(), (globals::CalendarDate{5, 5, 2025}));
    only<db::GenerateEventTable>();
    // Restores the March start for the rest of the test.
    ev().set_start_date({1, 3, 2025});

    // A given selection: its flags over its names, else over the page's names.
    globals::IntListModel flags;
    flags.replace({1, 0, 1});
    globals::TextListModel names;
    names.replace({"Ewa Lis", "Adam Nowak", "Ola Wrona"});
    const auto flags_arg = QVariant::fromValue<QObject*>(&flags);
    // Flags 1, 0, 1 over the given names pick the first and the third.
    Q_EMIT rep().check_device_types_for(flags_arg, QVariant::fromValue<QObject*>(&names));
    EXPECT_EQ(only<db::CheckDeviceTypes>().selected_workers, (std::vector<std::string>{"Ewa Lis", "Ola Wrona"}));
    // With no names given, the same flags index the page's list, giving Anna Nowak and Ola.
    Q_EMIT rep().check_device_types_for(flags_arg, QVariant());
    EXPECT_EQ(only<db::CheckDeviceTypes>().selected_workers, (std::vector<std::string>{"Anna Nowak", "Ola"}));
    flags.replace({0, 0, 0});
    Q_EMIT rep().check_device_types_for(flags_arg, QVariant());
    EXPECT_TRUE(sent().empty());

    // The scheme choice sets the model code and asks for the table in it; the
    // events page shares the scheme, so its table follows the new code too.
    select({0, 1, 0, 0});
    rep().set_report_worker_name(QStringLiteral("Jan Kowalski"));
    // Each scheme change must send the events table first, then the single-worker table in the new
    // scheme.
    const auto tables_in = [&](int32_t scheme) {
        const auto cmds = sent();
        ASSERT_EQ(cmds.size(), 2u);
        EXPECT_TRUE(std::holds_alternative<db::GenerateEventTable>(cmds[0]));
        ASSERT_TRUE(std::holds_alternative<db::GenerateReportTable>(cmds[1]));
        EXPECT_EQ(std::get<db::GenerateReportTable>(cmds[1]).options.scheme, scheme);
    };
    // false picks 562 at index 0; true picks 563.
    Q_EMIT rep().report_option_changed(false);
    EXPECT_EQ(ev().device_type_code(), 562);
    EXPECT_EQ(rep().device_type_index(), 0);
    tables_in(562);
    Q_EMIT rep().report_option_changed(true);
    EXPECT_EQ(ev().device_type_code(), 563);
    tables_in(563);
}

TEST_F(ReportsMarch, FailedSendsAreLoggedOnce) {
    LogLines log;
    auto [dead, gone] = make_channel<db::DbCommand>();
    { auto drop = std::move(gone); }
    select({1, 1, 0, 0});
    // Called directly with the dead channel; each failure is logged once, with the command's name.
    generate_report_table(w.globals, dead);
    check_device_types(w.globals, dead);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"Błąd wysyłania GenerateReportTableMulti: sending on a closed channel",
                                        "Błąd wysyłania CheckDeviceTypes: sending on a closed channel"}));
}

}  // namespace
}  // namespace vurnal::handlers::testing
