// The reports page against the real database worker and report engine, driven
// as a user would: the worker dialog's rows and buttons, the scheme choice,
// the date picker, the generate buttons. Save dialogs are a stand-in that
// answers with paths in a temporary folder; the written CSV files are read
// back.
#include "app_paths.h"
#include "common/clock.h"
#include "db/report_adapter.h"
#include "db/schema.h"
#include "db/worker.h"
#include "../handlers/db_test_support.h"
#include "../handlers/page_window_support.h"
#include "events_state.h"
#include "handlers/db_command_port.h"
#include "handlers/db_sink.h"
#include "handlers/events_handlers.h"
#include "handlers/report_handlers.h"
#include "platform/documents.h"
#include "platform/file_dialog.h"
#include "reports_state.h"
#include "settings/settings.h"
#include "settings_state.h"
#include "../handlers/test_support.h"

#include <gtest/gtest.h>

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

Q_IMPORT_QML_PLUGIN(Vurnal_GlobalsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_ReportsPlugin)

namespace vurnal::handlers {
namespace {

namespace fs = std::filesystem;
using testing::item;
using testing::wait_until;

constexpr const char* kSimpleRecorder = "A4:CF:12:0B:3E:62";
constexpr const char* kTypedRecorder = "A4:CF:12:0B:3E:63";

// Save dialogs that answer from a queue (empty: cancelled).
class SaveDialogs final : public platform::FileDialogs {
public:
    std::deque<std::string> answers;
    std::optional<std::string> open_file(const platform::OpenFileRequest&) override { return std::nullopt; }
    std::optional<std::string> save_file(const platform::SaveFileRequest&) override {
        if (answers.empty()) return std::nullopt;
        std::string a = answers.front();
        answers.pop_front();
        return a;
    }
};

// The written reports, in the order the engine opened them (on its thread).
struct OpenedFiles {
    std::mutex lock;
    std::vector<fs::path> paths;
    std::vector<fs::path> taken() {
        std::lock_guard guard(lock);
        return paths;
    }
};

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ReportsEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testing::ensure_app();
        testing::use_temp_home();
    }

    ReportsEndToEnd() {
        // Each test its own HOME folder, database and report folder.
        documents = testing::test_documents();
        out = fs::path(reports_dir.path().toStdString());
        fs::remove(*app::app_folder() + "/settings.json");
        // Today is 14 March 2025 for the month shortcuts.
        set_process_clock(clock);
        platform::set_file_dialogs(dialogs);
        auto opened_files = opened;
        auto engine = db::make_report_engine([opened_files](const fs::path& p) {
            std::lock_guard guard(opened_files->lock);
            opened_files->paths.push_back(p);
        });
        worker = db::start_db_worker(UiHandle(&w.root), sink, db::DbConfig{documents, clock}, engine);
        connect_events_handlers(w.globals, worker.sender);
        connect_report_handlers(w.globals, worker.sender);
        Q_EMIT rep().reports_current_month();
    }

    ~ReportsEndToEnd() override {
        testing::close_page_and_worker(window, worker);
        set_process_clock(std::make_shared<SystemClock>());
    }

    void SetUp() override { 
        testing::show_page_window(engine, testing::page_qml("Vurnal.Reports", "ReportsPage"),
                                  "qrc:/reports_e2e/Main.qml", window, page);
    }

    globals::EventsState& ev() { return *w.globals.events_state(); }
    globals::ReportsState& rep() { return *w.globals.reports_state(); }

    void send(db::DbCommand cmd) { ASSERT_FALSE(worker.sender.send(std::move(cmd))); }

    // The id of the n-th worker added.
    int64_t worker_id(int n) { return n < static_cast<int>(ids.size()) ? ids[n] : -1; }

    // Workers (Ola without a last name, two of the name Ewa Lis) with a card
    // each; a simple-scheme recorder (562) and a typed one (563); events in
    // March 2025. Listed by name: Anna, Ewa, Ewa, Jan, Ola.
    void store_workers_and_events() {
        send(db::AddWorker{"Anna", "Nowak", "", ""});
        send(db::AddWorker{"Jan", "Kowalski", "", ""});
        send(db::AddWorker{"Ola", "", "", ""});
        send(db::AddWorker{"Ewa", "Lis", "Kasa", ""});
        send(db::AddWorker{"Ewa", "Lis", "Magazyn", ""});
        // Read while the worker may write: a busy file reads as nothing.
        ASSERT_TRUE(wait_until([&] {
            const auto rows = testing::read_db(db::db_path(documents), "SELECT id FROM workers ORDER BY id");
            if (!rows || rows->size() != 5) return false;
            ids.clear();
            for (const auto& r : *rows) ids.push_back(std::stoll(r[0]));
            return true;
        }));
        const char* cards[] = {"00000000A1", "00000000B2", "00000000C3", "00000000D4", "00000000E5"};
        for (int i = 0; i < 5; ++i) send(db::AddTag{std::nullopt, cards[i], worker_id(i)});
        send(db::InsertMac{562, 2, kSimpleRecorder});
        send(db::InsertMac{563, 2, kTypedRecorder});
        send(db::RegisterEvents{562,
                                {{"2025-03-10T08:00:00Z", "NA_SIMPLE", "RFID", "00000000B2"},
                                 {"2025-03-10T16:00:00Z", "NA_SIMPLE", "RFID", "00000000B2"},
                                 {"2025-03-11T09:00:00Z", "NA_SIMPLE", "RFID", "00000000B2"},
                                 {"2025-03-11T12:00:00Z", "NA_SIMPLE", "RFID", "00000000B2"},
                                 {"2025-03-12T07:00:00Z", "NA_SIMPLE", "RFID", "00000000C3"},
                                 {"2025-03-12T15:00:00Z", "NA_SIMPLE", "RFID", "00000000C3"},
                                 {"2025-03-03T08:00:00Z", "NA_SIMPLE", "RFID", "00000000D4"},
                                 {"2025-03-03T09:00:00Z", "NA_SIMPLE", "RFID", "00000000D4"},
                                 {"2025-03-04T10:00:00Z", "NA_SIMPLE", "RFID", "00000000E5"},
                                 {"2025-03-04T14:00:00Z", "NA_SIMPLE", "RFID", "00000000E5"}},
                                kSimpleRecorder});
        send(db::RegisterEvents{563,
                                {{"2025-03-13T08:00:00Z", "Start", "RFID", "00000000A1"},
                                 {"2025-03-13T17:00:00Z", "Stop", "RFID", "00000000A1"}},
                                kTypedRecorder});
        ASSERT_TRUE(wait_until([&] {
            return testing::read_db(db::db_path(documents), "SELECT e.id FROM events e JOIN cards c ON e.card_id = c.id WHERE c.worker_id IS NOT NULL")
                       .value_or(testing::Rows{})
                       .size() == 12;
        }));
        ASSERT_TRUE(wait_until([&] { return rep().worker_ids()->count() == 5 && ev().worker_names()->count() == 5; }));
    }

    void click(QQuickItem* target) { testing::click_item(window.get(), target); }

    QObject* open(const char* button, const char* dialog) {
        return testing::open_dialog(window.get(), page, button, dialog);
    }

    bool closed(const char* dialog) { return testing::dialog_closed(page, dialog); }

    QQuickItem* dialog_row(QObject* dialog, int r) {
        QObject* repeater = dialog->property("rows").value<QObject*>();
        QQuickItem* row = nullptr;
        QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, r));
        return row;
    }

    // Clicks these rows of the worker dialog, then "Wybierz" (or "Anuluj").
    void toggle_workers(std::initializer_list<int> rows, bool choose = true) {
        QObject* popup = open("workers_button", "worker_select_dialog");
        ASSERT_TRUE(popup);
        // The rows stand in their places once the list is laid out.
        ASSERT_TRUE(wait_until([&] {
            const int n = ev().worker_names()->count();
            for (int r = 0; r < n; ++r) {
                QQuickItem* row = dialog_row(popup, r);
                if (!row || row->height() < 18 || row->y() != r * (row->height() + 10)) return false;
            }
            return true;
        }));
        for (int r : rows) click(dialog_row(popup, r));
        if (choose) {
            click(item(popup, {"confirm_button"}));
        } else {
            QObject* cancel = popup->property("cancel_button").value<QObject*>();
            click(qobject_cast<QQuickItem*>(cancel->property("item").value<QObject*>()));
        }
        ASSERT_TRUE(closed("worker_select_dialog"));
    }

    QStringList shown(const char* field) {
        QStringList out;
        auto* rows = rep().report_rows();
        for (int r = 0; r < rows->count(); ++r) out << rows->get(r).value(QString::fromLatin1(field)).toString();
        return out;
    }

    QString button_text() { return item(page, {"workers_button", "caption"})->property("text").toString(); }

    // Clicks a generate button and answers its save dialog with `file` in the
    // report folder; waits until the engine has written `count` files.
    std::vector<fs::path> generate(const char* button, const std::string& file, size_t count) {
        dialogs->answers.push_back((out / file).string());
        const size_t before = opened->taken().size();
        click(item(page, {button}));
        EXPECT_TRUE(wait_until([&] { return opened->taken().size() == before + count; })) << button;
        auto all = opened->taken();
        return std::vector<fs::path>(all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size())), all.end());
    }

    testing::Window w;
    fs::path documents;
    std::vector<int64_t> ids;
    QTemporaryDir reports_dir;
    fs::path out;
    std::shared_ptr<TestClock> clock =
        std::make_shared<TestClock>(std::chrono::sys_days(std::chrono::year(2025) / 3 / 14) + std::chrono::hours(12));
    std::shared_ptr<GlobalsDbSink> sink = std::make_shared<GlobalsDbSink>(&w.globals);
    std::shared_ptr<SaveDialogs> dialogs = std::make_shared<SaveDialogs>();
    std::shared_ptr<OpenedFiles> opened = std::make_shared<OpenedFiles>();
    db::DbWorker worker;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* page = nullptr;
};

// The dialog's choice brings the worker's rows; a worker whose events come
// from the typed recorder switches the scheme, which the rows and the saved
// filters follow.
TEST_F(ReportsEndToEnd, DialogChoiceBringsRowsAndTheSchemeFollowsTheRecorder) {
    store_workers_and_events();
    toggle_workers({3});  // Jan
    ASSERT_TRUE(wait_until([&] { return rep().report_rows()->count() == 2; }));
    EXPECT_EQ(shown("name"), (QStringList{"Jan Kowalski", "Jan Kowalski"}));
    EXPECT_EQ(shown("start"), (QStringList{"PN   10-03-2025   08:00", "WT   11-03-2025   09:00"}));
    EXPECT_EQ(shown("duration"), (QStringList{"08:00", "03:00"}));
    EXPECT_EQ(item(page, {"scheme_box"})->property("current_index").toInt(), 0);
    EXPECT_EQ(button_text(), QStringLiteral("Jan Kowalski \u25BC"));
    EXPECT_TRUE(item(page, {"generate_button"})->isEnabled());

    toggle_workers({3, 0});  // Jan off, Anna on
    ASSERT_TRUE(wait_until([&] { return ev().device_type_code() == 563 && shown("name") == QStringList{"Anna Nowak"}; }));
    EXPECT_EQ(item(page, {"scheme_box"})->property("current_index").toInt(), 1);
    EXPECT_EQ(shown("duration"), (QStringList{"09:00"}));
    EXPECT_EQ(app::load_settings().report_device_type, 563);
    EXPECT_EQ(app::load_settings().report_selected_worker_ids, (std::vector<int64_t>{worker_id(0)}));

    // Back to the simple scheme by hand: Anna has no events there.
    QMetaObject::invokeMethod(item(page, {"scheme_box"}), "pick", Q_ARG(QVariant, 0));
    ASSERT_TRUE(wait_until([&] { return rep().report_rows()->count() == 0 && ev().device_type_code() == 562; }));
    EXPECT_EQ(app::load_settings().report_device_type, 562);

    // Two workers of the simple recorder: their rows together.
    toggle_workers({0, 3, 4});  // Anna off, Jan and Ola on
    ASSERT_TRUE(wait_until([&] { return rep().report_rows()->count() == 3; }));
    EXPECT_EQ(ev().device_type_code(), 562);
    EXPECT_EQ(button_text(), QStringLiteral("Wybrano 2 pracowników \u25BC"));
    EXPECT_TRUE(item(page, {"separate_button"})->isVisible());
}

// Ticks dropped with "Anuluj" leave the button, the report and the table with
// the worker the table shows; a new name order renames him everywhere and
// the report is still his.
TEST_F(ReportsEndToEnd, CancelAndNameOrderKeepTheWorkerOfTheTable) {
    store_workers_and_events();
    toggle_workers({4});  // Ola, who has no last name
    ASSERT_TRUE(wait_until([&] { return rep().report_rows()->count() == 1; }));
    EXPECT_EQ(shown("name"), (QStringList{"Ola"}));

    toggle_workers({4, 3}, false);  // Ola off, Jan on, then "Anuluj"
    EXPECT_EQ(button_text(), QStringLiteral("Ola \u25BC"));
    EXPECT_EQ(ev().selected_worker_count(), 1);
    EXPECT_EQ(app::load_settings().report_selected_worker_ids, (std::vector<int64_t>{worker_id(2)}));

    // Jan alone, then last name first: the list is renamed, the choice stays with Jan.
    toggle_workers({3});
    ASSERT_TRUE(wait_until([&] { return rep().report_rows()->count() == 3; }));
    toggle_workers({4});  // Ola off
    ASSERT_TRUE(wait_until([&] { return rep().report_rows()->count() == 2; }));
    w.globals.settings_state()->set_name_order(1);
    send(db::SetNameOrder{1});
    ASSERT_TRUE(wait_until([&] { return ev().worker_names()->rows().contains(QStringLiteral("Kowalski Jan")); }));
    EXPECT_EQ(button_text(), QStringLiteral("Kowalski Jan \u25BC"));

    const auto files = generate("generate_button", "jan.csv", 1);
    ASSERT_EQ(files.size(), 1u);
    const std::string csv = read_file(files[0]);
    EXPECT_NE(csv.find("Pracownik: Kowalski Jan\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(";08:00;16:00;08:00;"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("Anna"), std::string::npos) << csv;
}

// One worker, two in one file, one file each; the two workers named Ewa Lis
// get a file each, each with the worker's own day.
TEST_F(ReportsEndToEnd, ReportFilesForOneCombinedAndSeparate) {
    store_workers_and_events();
    toggle_workers({4});  // Ola
    ASSERT_TRUE(wait_until([&] { return rep().report_rows()->count() == 1; }));
    auto files = generate("generate_button", "ola.csv", 1);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], out / "ola.csv");
    std::string csv = read_file(files[0]);
    EXPECT_EQ(csv.rfind("\xEF\xBB\xBF", 0), 0u);
    EXPECT_NE(csv.find("Pracownik: Ola\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(";07:00;15:00;08:00;"), std::string::npos) << csv;

    toggle_workers({3});  // and Jan
    ASSERT_TRUE(wait_until([&] { return item(page, {"combined_button"})->isVisible(); }));
    files = generate("combined_button", "wszyscy.csv", 1);
    ASSERT_EQ(files.size(), 1u);
    csv = read_file(files[0]);
    for (const char* who : {"Pracownik: Jan Kowalski\n", "Pracownik: Ola\n"})
        EXPECT_NE(csv.find(who), std::string::npos) << who << csv;
    EXPECT_NE(csv.find("\n\nRAPORT CZASU PRACY\n"), std::string::npos) << csv;  // one section each

    toggle_workers({1, 2});  // and the two of the name Ewa Lis
    // Both of them are in the table and in a combined file, each with her own day.
    ASSERT_TRUE(wait_until([&] { return shown("name").count(QStringLiteral("Ewa Lis")) == 2; }));
    files = generate("combined_button", "wszyscy4.csv", 1);
    ASSERT_EQ(files.size(), 1u);
    csv = read_file(files[0]);
    for (const char* day : {";08:00;09:00;01:00;", ";10:00;14:00;04:00;"})
        EXPECT_NE(csv.find(day), std::string::npos) << day << csv;

    files = generate("separate_button", "cokolwiek.csv", 4);
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(f.filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"EwaLis_250301_250331.csv", "EwaLis_250301_250331_2.csv",
                                               "JanKowalski_250301_250331.csv", "Ola_250301_250331.csv"}));
    // Each Ewa's file holds her own day.
    const std::string first = read_file(out / "EwaLis_250301_250331.csv");
    const std::string second = read_file(out / "EwaLis_250301_250331_2.csv");
    const bool first_is_the_3rd = first.find(";08:00;09:00;01:00;") != std::string::npos;
    const bool first_is_the_4th = first.find(";10:00;14:00;04:00;") != std::string::npos;
    EXPECT_NE(first_is_the_3rd, first_is_the_4th) << first;
    EXPECT_NE(second.find(first_is_the_3rd ? ";10:00;14:00;04:00;" : ";08:00;09:00;01:00;"), std::string::npos)
        << second;
}

// A date chosen in the picker reaches settings.json and the table.
TEST_F(ReportsEndToEnd, PickedDateReachesTheSettingsAndTheTable) {
    store_workers_and_events();
    toggle_workers({3});  // Jan
    ASSERT_TRUE(wait_until([&] { return rep().report_rows()->count() == 2; }));

    QObject* picker = open("from_button", "from_date_dialog");
    ASSERT_TRUE(picker);
    QObject* body = picker->property("picker").value<QObject*>();
    QMetaObject::invokeMethod(body, "pick_day", Q_ARG(QVariant, 11));
    click(item(picker, {"confirm_button"}));
    ASSERT_TRUE(closed("from_date_dialog"));
    EXPECT_EQ(item(page, {"from_button"})->property("text").toString(), QStringLiteral("11-03-2025"));
    const app::Settings s = app::load_settings();
    EXPECT_EQ(std::make_tuple(s.report_start_day, s.report_start_month, s.report_start_year),
              std::make_tuple(11, 3, 2025));
    EXPECT_EQ(std::make_tuple(s.report_end_day, s.report_end_month, s.report_end_year), std::make_tuple(31, 3, 2025));
    ASSERT_TRUE(wait_until([&] { return shown("duration") == QStringList{"03:00"}; }));

    // The previous month has none of Jan's events.
    click(item(page, {"previous_month_button"}));
    ASSERT_TRUE(wait_until([&] { return rep().report_rows()->count() == 0; }));
    EXPECT_EQ(app::load_settings().report_end_day, 28);
}

// Workers added or deleted elsewhere leave the chosen workers chosen, on the
// page, in the events table and in settings.json alike; a chosen worker who
// is deleted leaves the choice everywhere at once.
TEST_F(ReportsEndToEnd, ChosenWorkersOutliveChangesOfTheWorkerList) {
    store_workers_and_events();
    toggle_workers({3, 4});  // Jan and Ola
    ASSERT_TRUE(wait_until([&] { return rep().report_rows()->count() == 3 && ev().event_rows()->count() == 6; }));
    const std::vector<int64_t> both{worker_id(1), worker_id(2)};
    EXPECT_EQ(app::load_settings().report_selected_worker_ids, both);

    send(db::AddWorker{"Bartek", "Zając", "", ""});
    ASSERT_TRUE(wait_until([&] { return ev().worker_names()->count() == 6; }));
    EXPECT_EQ(ev().selected_workers()->rows(), (QList<int>{0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(button_text(), QStringLiteral("Wybrano 2 pracowników \u25BC"));
    EXPECT_TRUE(item(page, {"separate_button"})->isVisible());
    EXPECT_EQ(ev().event_rows()->count(), 6);
    EXPECT_EQ(rep().report_rows()->count(), 3);
    EXPECT_EQ(app::load_settings().report_selected_worker_ids, both);

    // Deleting a worker nobody chose changes nothing of the choice.
    send(db::DeleteWorker{"Anna", "Nowak", "", ""});
    ASSERT_TRUE(wait_until([&] { return ev().worker_names()->count() == 5; }));
    EXPECT_EQ(ev().selected_workers()->rows(), (QList<int>{0, 0, 0, 1, 1}));
    EXPECT_EQ(app::load_settings().report_selected_worker_ids, both);

    // Ola deleted: Jan stays chosen; his rows alone, and the saved choice follows.
    send(db::DeleteWorker{"Ola", "", "", ""});
    ASSERT_TRUE(wait_until([&] { return ev().worker_names()->count() == 4; }));
    EXPECT_EQ(ev().selected_workers()->rows(), (QList<int>{0, 0, 0, 1}));
    EXPECT_EQ(button_text(), QStringLiteral("Jan Kowalski \u25BC"));
    EXPECT_TRUE(item(page, {"generate_button"})->isEnabled());
    EXPECT_EQ(ev().event_rows()->count(), 4);
    ASSERT_TRUE(wait_until([&] { return shown("name") == QStringList({"Jan Kowalski", "Jan Kowalski"}); }));
    EXPECT_EQ(app::load_settings().report_selected_worker_ids, std::vector<int64_t>{worker_id(1)});
}

// A night shift across the end of November, made in December: the November
// CSV written from the reports page holds its eight hours, the December
// table neither counts nor flags its Stop.
TEST_F(ReportsEndToEnd, NovemberCsvHoldsTheNightShiftAcrossTheMonthsEnd) {
    clock->set(std::chrono::sys_days(std::chrono::year(2026) / 12 / 3) + std::chrono::hours(12));
    send(db::AddWorker{"Anna", "Nowak", "", ""});
    ASSERT_TRUE(wait_until([&] { return rep().worker_ids()->count() == 1; }));
    const auto rows = testing::read_db(db::db_path(documents), "SELECT id FROM workers");
    ASSERT_TRUE(rows && rows->size() == 1);
    send(db::AddTag{std::nullopt, "00000000A1", std::stoll((*rows)[0][0])});
    send(db::InsertMac{563, 2, kTypedRecorder});
    send(db::RegisterEvents{563,
                            {{"2026-11-27T06:00:00Z", "Start", "RFID", "00000000A1"},
                             {"2026-11-27T14:00:00Z", "Stop", "RFID", "00000000A1"},
                             {"2026-11-30T22:00:00Z", "Start", "RFID", "00000000A1"},
                             {"2026-12-01T06:00:00Z", "Stop", "RFID", "00000000A1"},
                             {"2026-12-01T22:00:00Z", "Start", "RFID", "00000000A1"},
                             {"2026-12-02T06:00:00Z", "Stop", "RFID", "00000000A1"}},
                            kTypedRecorder});
    ASSERT_TRUE(wait_until([&] {
        return testing::read_db(db::db_path(documents), "SELECT id FROM events").value_or(testing::Rows{}).size() == 6;
    }));
    Q_EMIT rep().reports_current_month();
    toggle_workers({0});
    ASSERT_TRUE(wait_until([&] { return ev().device_type_code() == 563 && rep().report_rows()->count() == 1; }));
    EXPECT_EQ(shown("start"), (QStringList{"WT   01-12-2026   22:00"}));
    EXPECT_EQ(shown("notes"), (QStringList{""}));

    click(item(page, {"previous_month_button"}));
    ASSERT_TRUE(wait_until([&] { return shown("duration") == QStringList{"08:00", "08:00"}; }));
    const auto files = generate("generate_button", "listopad.csv", 1);
    ASSERT_EQ(files.size(), 1u);
    const std::string csv = read_file(files[0]);
    EXPECT_NE(csv.find("PN   30-11-2026;22:00;06:00;08:00;00:00;00:00;08:00;;\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find(";;SUMA;16:00;00:00;00:00;16:00;;;\n"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("Błąd"), std::string::npos) << csv;
}

}  // namespace
}  // namespace vurnal::handlers
