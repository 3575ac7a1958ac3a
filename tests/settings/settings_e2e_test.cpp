// The settings page with the program's real handlers and database worker in a
// temporary HOME, driven as a user would: picks, typing, buttons. Checked in
// settings.json, the database file, the exported files and the page itself.
#include "../handlers_settings/settings_test_support.h"
#include "../handlers/page_window_support.h"

#include "common/clock.h"
#include "common/process_values.h"
#include "db/schema.h"
#include "db/worker.h"
#include "handlers/db_sink.h"
#include "handlers/device_model.h"
#include "handlers/import_export_handlers.h"
#include "handlers/settings_handlers.h"
#include "handlers/update_sink.h"
#include "panel_states.h"
#include "platform/documents.h"
#include "settings_state.h"
#include "ui_globals.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// These imports link the globals, widgets and settings QML modules into the test binary, so the
// engine can resolve the page and its imports without plugin files on disk.
Q_IMPORT_QML_PLUGIN(Vurnal_GlobalsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_SettingsPlugin)

namespace vurnal::handlers {
namespace {

using namespace testing;

// SetUp and TearDown run around every test, so each test gets its own app folder, settings.json,
// database worker thread and window, and no state carries over between tests.
class SettingsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fresh_app_folder();
        dialogs = install_dialogs();
        // The database file lives under this folder: the same path goes into DbConfig and is later
        // opened directly through db::db_path to count rows.
        documents = *platform::documents_dir();
        lang_dir = folder / "lang";
        fs::create_directories(lang_dir);
        // pl.json comes from the source tree, so the Polish texts the tests compare against are
        // the real ones. en.json carries only two keys, enough for the language test to see
        // "System settings" on the tab bar.
        fs::copy_file(fs::path(VURNAL_SOURCE_DIR) / "lang" / "pl.json", lang_dir / "pl.json");
        write_file(lang_dir / "en.json", R"({"language_name": "English", "tab_system": "System settings"})");
        log_file = folder / "vurnal.log";
        // The log file holds one known line, so the log export test can compare the exported copy
        // byte for byte.
        write_file(log_file, "12:00:00 [info] start\n");

        // Start-up's order: the settings file into the globals, the process
        // values, the name order to the worker, then the handlers.
        const app::Settings stored = app::load_settings();
        app::copy_settings_to_global(w.settings(), stored);
        // The order English, Polski must match the language files: index 0 is the one the language
        // test picks and expects stored as "en". Index 1 starts the page in Polish, which the
        // count and status texts rely on.
        w.settings().languages()->replace({QStringLiteral("English"), QStringLiteral("Polski")});
        w.settings().set_language_index(1);
        process_values().date_format = stored.date_format;
        // The sink is built on w.globals, so database replies land in the same globals the page
        // binds to. That is how counts and the last event reach the page.
        worker = db::start_db_worker(UiHandle(&w.root), sink, db::DbConfig{documents, process_clock()});
        (void)worker.sender.send(db::SetNameOrder{w.settings().name_order()});
        // Both handler objects are kept in fields so they live for the whole test.
        settings_handlers = connect_settings_handlers(w.globals, w.window, worker.sender, lang_dir.string());
        file_handlers = connect_import_export_handlers(w.settings(), w.window, worker.sender, log_file.string());

        // Loads SettingsPage at 1045 by 880 inside the Main.qml wrapper and fills in window and
        // page through the last two arguments.
        show_page_window(engine, page_qml("Vurnal.Settings", "SettingsPage", 1045, 880), "qrc:/settings_e2e/Main.qml",
                         window, page);
    }

    void TearDown() override {
        close_page_and_worker(window, worker);
        // The joinable check turns the join into a no-op if the thread has already been joined or
        // never started.
        if (worker.thread.joinable()) worker.thread.join();
    }

    // Looks an item up from the page along the given path. click and pick assert that the result
    // is not null; text_of does not check.
    QQuickItem* item(std::initializer_list<const char*> path) { return testing::item(page, path); }

    // Sets the tab directly, then processes events so the page's bindings react before the next
    // step. The page can refuse and keep the old tab, as the margin check later shows.
    void select_tab(int tab) {
        page->setProperty("selected_tab", tab);
        QCoreApplication::processEvents();
    }

    void click(QQuickItem* target) {
        ASSERT_TRUE(target);
        // QTest::mouseClick takes window coordinates, so the item's centre is mapped to scene
        // coordinates first.
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    // The entry the user picks from a choice box's list.
    void pick(std::initializer_list<const char*> box, int index) {
        QQuickItem* b = item(box);
        ASSERT_TRUE(b);
        // Calls the box's QML pick method with the index wrapped in a QVariant. The assert fails
        // if the item has no such method.
        ASSERT_TRUE(QMetaObject::invokeMethod(b, "pick", Q_ARG(QVariant, index)));
    }

    void type(const QString& text) { testing::type_text(window.get(), text); }

    // Replaces the field's text by typing.
    void type_into(std::initializer_list<const char*> field, const QString& text) {
        QQuickItem* f = item(field);
        click(f);
        ASSERT_TRUE(f->property("has_focus").toBool());
        // Focus is asserted first so the keys reach this field. Ctrl+A then Delete empties it, so
        // the typed text replaces the old value instead of being appended.
        QTest::keyClick(window.get(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window.get(), Qt::Key_Delete);
        type(text);
    }

    QString text_of(std::initializer_list<const char*> path) { return item(path)->property("text").toString(); }

    fs::path folder, documents, lang_dir, log_file;
    std::shared_ptr<QueuedDialogs> dialogs;
    // Members are initialised in declaration order, so w must come before sink, whose initialiser
    // takes &w.globals.
    SettingsWindow w;
    std::shared_ptr<GlobalsDbSink> sink = std::make_shared<GlobalsDbSink>(&w.globals);
    db::DbWorker worker;
    std::shared_ptr<SettingsHandlers> settings_handlers;
    std::shared_ptr<ImportExportHandlers> file_handlers;
    QQmlEngine engine;
    // Members are destroyed in reverse order, so the window goes before the engine that created
    // its items.
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* page = nullptr;
};

TEST_F(SettingsEndToEnd, EveryChangeIsInSettingsJsonForTheNextStart) {
    pick({"system_tab", "auto_update_box"}, 1);
    pick({"system_tab", "auto_backup_box"}, 2);
    pick({"system_tab", "sync_usb_box"}, 1);
    pick({"system_tab", "sync_wifi_box"}, 1);

    select_tab(1);
    type_into({"work_time_tab", "break_time_field"}, QStringLiteral("45"));
    // "09" is stored as the shortest number text, "9", as checked below against s.work_time.
    type_into({"work_time_tab", "work_time_field"}, QStringLiteral("09"));
    type_into({"work_time_tab", "break_warning_field"}, QStringLiteral("90"));
    type_into({"work_time_tab", "min_break_field"}, QStringLiteral("12"));
    pick({"work_time_tab", "count_remote_box"}, 1);

    select_tab(2);
    // The tilde and the "#" are dropped by the handler, leaving "Żuraw  Syn & Córka" with two
    // spaces and "ul. Długa 5/7 3". The dashes and space of the tax number are kept.
    type_into({"reports_tab", "company_name_field"}, QStringLiteral("Żuraw ~ Syn & Córka"));
    type_into({"reports_tab", "company_addr_field"}, QStringLiteral("ul. Długa 5/7 #3"));
    type_into({"reports_tab", "company_tin_field"}, QStringLiteral("PL 123-456-78-90"));
    type_into({"reports_tab", "left_row", "field"}, QStringLiteral("15"));
    type_into({"reports_tab", "bottom_row", "field"}, QStringLiteral("25"));
    // An invalid margin is not stored and holds the user on this tab.
    type_into({"reports_tab", "top_row", "field"}, QStringLiteral("31"));
    select_tab(3);
    EXPECT_EQ(page->property("selected_tab").toInt(), 2);
    // 31 is above the top margin's limit of 30 and is rejected, so the tab stays at 2. 30 is
    // accepted, and the next switch succeeds.
    type_into({"reports_tab", "top_row", "field"}, QStringLiteral("30"));

    select_tab(3);
    ASSERT_EQ(page->property("selected_tab").toInt(), 3);
    pick({"display_tab", "name_order_box"}, 1);
    pick({"display_tab", "date_format_box"}, 2);

    // The handler cleans the company texts; the fields show them cleaned.
    EXPECT_EQ(w.settings().company_name(), QStringLiteral("Żuraw  Syn & Córka"));
    EXPECT_EQ(text_of({"reports_tab", "company_name_field"}), QStringLiteral("Żuraw  Syn & Córka"));
    EXPECT_EQ(w.settings().company_addr(), QStringLiteral("ul. Długa 5/7 3"));
    EXPECT_EQ(text_of({"reports_tab", "company_addr_field"}), QStringLiteral("ul. Długa 5/7 3"));

    // Reading the file back, not the globals, shows that each handler wrote its value to disk.
    // pdf_margin_right was never typed, so 10 is the value of a fresh file.
    const app::Settings s = app::load_settings();
    EXPECT_FALSE(s.auto_update);
    EXPECT_EQ(s.auto_backup_mode, 2);
    EXPECT_FALSE(s.auto_sync_usb);
    EXPECT_EQ(s.time_sync_mode, 1);
    EXPECT_EQ(s.break_time, 45);
    EXPECT_EQ(s.work_time, "9");
    EXPECT_EQ(s.max_break_warning, 90);
    EXPECT_EQ(s.min_break_time, 12);
    EXPECT_FALSE(s.count_remote);
    EXPECT_EQ(s.company_name, "Żuraw  Syn & Córka");
    EXPECT_EQ(s.company_addr, "ul. Długa 5/7 3");
    EXPECT_EQ(s.company_tin, "PL 123-456-78-90");
    EXPECT_EQ(s.pdf_margin_left, 15);
    EXPECT_EQ(s.pdf_margin_right, 10);
    EXPECT_EQ(s.pdf_margin_top, 30);
    EXPECT_EQ(s.pdf_margin_bottom, 25);
    EXPECT_EQ(s.name_order, 1);
    EXPECT_EQ(s.date_format, 2);
    // "pl" comes from language index 1, set in SetUp; no language was picked in this test.
    EXPECT_EQ(s.language, "pl");

    // Breaks that no longer count store a zero length at once.
    select_tab(1);
    pick({"work_time_tab", "count_break_box"}, 1);
    const app::Settings after = app::load_settings();
    EXPECT_FALSE(after.count_break);
    EXPECT_EQ(after.break_time, 0);

    // The next start fills the page from the file.
    globals::SharedGlobals next;
    app::copy_settings_to_global(*next.settings_state(), after);
    // The file stores auto_sync_usb as false after index 1 was picked, yet the global reads back
    // 1, the box index.
    EXPECT_EQ(next.settings_state()->auto_sync_usb(), 1);
    EXPECT_EQ(next.settings_state()->pdf_margin_bottom(), 25);
    EXPECT_EQ(next.settings_state()->company_name(), QStringLiteral("Żuraw  Syn & Córka"));
}

// Quotation marks typed into the middle of the company name leave the field
// as they leave settings.json; typing goes on where the cursor was.
TEST_F(SettingsEndToEnd, CompanyNameShowsWhatTheSaveKept) {
    select_tab(2);
    type_into({"reports_tab", "company_name_field"}, QStringLiteral("Firma Nowak"));
    // Home and then five Right presses put the cursor after "Firma", before the space.
    QTest::keyClick(window.get(), Qt::Key_Home);
    for (int i = 0; i < 5; ++i) QTest::keyClick(window.get(), Qt::Key_Right);
    // The typed „ and ” marks are dropped, so only " Zet" is inserted, giving "Firma Zet Nowak".
    type(QStringLiteral(" \u201EZet\u201D"));
    EXPECT_EQ(text_of({"reports_tab", "company_name_field"}), QStringLiteral("Firma Zet Nowak"));
    // The "a" lands right after "Zet". Although the field was rewritten with the cleaned text, the
    // cursor stayed after the inserted word.
    type(QStringLiteral("a"));
    EXPECT_EQ(text_of({"reports_tab", "company_name_field"}), QStringLiteral("Firma Zeta Nowak"));
    EXPECT_EQ(w.settings().company_name(), QStringLiteral("Firma Zeta Nowak"));
    EXPECT_EQ(app::load_settings().company_name, "Firma Zeta Nowak");
}

TEST_F(SettingsEndToEnd, LanguagePickAppliesTheTextsAndStoresTheCode) {
    pick({"system_tab", "language_box"}, 0);
    EXPECT_EQ(app::load_settings().language, "en");
    EXPECT_EQ(w.settings().language_index(), 0);
    // The box shows the language name while the file stores the code, and the tab bar title comes
    // from en.json's tab_system key.
    EXPECT_EQ(item({"system_tab", "language_box"})->property("current_value").toString(), QStringLiteral("English"));
    EXPECT_EQ(item({"tab_bar"})->property("titles").toStringList().value(0), QStringLiteral("System settings"));
}

TEST_F(SettingsEndToEnd, CountsAndLastEventFollowTheDatabaseAndTheDateFormat) {
    // With an empty database the last event shows the dash.
    EXPECT_TRUE(wait_until([&] { return text_of({"system_tab", "last_event_text"}) == "Ostatnie zdarzenie: \u2014"; }));
    ASSERT_FALSE(worker.sender.send(db::AddWorker{"Jan", "Kowalski", "Magazynier", "Magazyn"}));
    ASSERT_FALSE(worker.sender.send(db::AddTag{std::string("Jan Kowalski"), "00AB12CD34", std::nullopt}));
    ASSERT_FALSE(worker.sender.send(
        db::AddEvent{"Start", "Jan Kowalski", "00AB12CD34", "RFID", "2024-02-16T07:58:00Z", std::nullopt}));
    ASSERT_FALSE(worker.sender.send(
        db::AddEvent{"Stop", "Jan Kowalski", "00AB12CD34", "RFID", "2024-02-16T15:42:00Z", std::nullopt}));
    ASSERT_TRUE(wait_until([&] { return text_of({"system_tab", "event_count_text"}) == "Ilość zdarzeń: 2"; }));
    EXPECT_EQ(text_of({"system_tab", "worker_count_text"}), QStringLiteral("Ilość pracowników: 1"));
    EXPECT_EQ(text_of({"system_tab", "tag_count_text"}), QStringLiteral("Ilość znaczników: 1"));
    // Format 0 shows day first; 2024-02-16 is a Friday, hence "PT". Formats 1 and 2 below switch
    // the same event to year-first and month-first order.
    EXPECT_EQ(text_of({"system_tab", "last_event_text"}), QStringLiteral("Ostatnie zdarzenie: PT   16-02-2024   15:42"));
    // Counting rows in the database file confirms that both events were written, not just counted
    // in the globals.
    const Rows events = read_db(db::db_path(documents), "SELECT COUNT(*) FROM events").value_or(Rows{});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0][0], "2");

    select_tab(3);
    pick({"display_tab", "date_format_box"}, 1);
    EXPECT_TRUE(wait_until(
        [&] { return text_of({"system_tab", "last_event_text"}) == "Ostatnie zdarzenie: PT   2024-02-16   15:42"; }));
    pick({"display_tab", "date_format_box"}, 2);
    EXPECT_TRUE(wait_until(
        [&] { return text_of({"system_tab", "last_event_text"}) == "Ostatnie zdarzenie: PT   02-16-2024   15:42"; }));
}

TEST_F(SettingsEndToEnd, WorkerListAndLogExportThroughTheFileDialogs) {
    ASSERT_FALSE(worker.sender.send(db::AddWorker{"Anna", "Nowak", "Kierownik", "Biuro"}));
    ASSERT_TRUE(wait_until([&] { return w.settings().db_worker_count() == 1; }));

    const fs::path out = folder / "out";
    fs::create_directories(out);
    // The answer is queued before the click so the save dialog returns it. The worker writes the
    // CSV later, hence the wait_until on the file contents.
    dialogs->answers.push_back((out / "employees.csv").string());
    click(item({"system_tab", "export_workers_button"}));
    ASSERT_EQ(dialogs->requests.size(), 1u);
    EXPECT_TRUE(dialogs->requests[0].save);
    EXPECT_EQ(dialogs->requests[0].default_name, "employees.csv");
    ASSERT_TRUE(wait_until([&] { return read_file(out / "employees.csv").find("Nowak") != std::string::npos; }));

    dialogs->answers.push_back((out / "copy.log").string());
    click(item({"system_tab", "export_logs_button"}));
    ASSERT_EQ(dialogs->requests.size(), 2u);
    EXPECT_EQ(dialogs->requests[1].default_name, "vurnal.log");
    // The log copy is read without waiting, so it must be finished by the time the click returns.
    EXPECT_EQ(read_file(out / "copy.log"), "12:00:00 [info] start\n");

    // Cancelling sends nothing and writes nothing.
    click(item({"system_tab", "export_workers_button"}));
    EXPECT_EQ(dialogs->requests.size(), 3u);
    EXPECT_FALSE(fs::exists(out / "employees (1).csv"));
}

TEST_F(SettingsEndToEnd, UpdateStatesReachTheSoftwareSection) {
    // The update sink is driven directly, without any update service. Each apply_* call is checked
    // through what the software section shows.
    auto model = std::make_shared<DeviceModel>(&w.window);
    GlobalsUpdateSink update(model);
    auto status = [&] { return item({"system_tab", "update_status"}); };
    auto server = [&] { return text_of({"system_tab", "server_status"}); };
    auto checkable = [&] { return item({"system_tab", "check_button"})->isEnabled(); };

    update.apply_update_service_missing();
    EXPECT_EQ(server(), QStringLiteral("Nie skonfigurowano serwera aktualizacji"));
    EXPECT_FALSE(checkable());
    EXPECT_FALSE(status()->property("active").toBool());

    update.apply_app_update_check_started();
    EXPECT_TRUE(item({"system_tab", "busy_indicator"})->property("active").toBool());
    EXPECT_FALSE(checkable());
    EXPECT_EQ(server(), QStringLiteral("Serwer aktualizacji działa poprawnie"));

    update::AppUpdateSummary summary;
    summary.version = "4.2.0";
    summary.update_available = true;
    update.apply_app_update_info(summary);
    EXPECT_FALSE(item({"system_tab", "busy_indicator"})->property("active").toBool());
    ASSERT_TRUE(status()->property("active").toBool());
    EXPECT_EQ(status()->property("item").value<QObject*>()->property("text").toString(),
              QStringLiteral("dostępna nowsza wersja"));
    EXPECT_TRUE(item({"system_tab", "update_button"})->isEnabled());
    EXPECT_TRUE(checkable());

    update.apply_app_update_check_started();
    // The failure text is shown verbatim in bold, and the update button stays enabled from the
    // earlier "update available" info.
    update.apply_app_update_check_failed("Nie udalo sie sprawdzic aktualizacji: timeout");
    EXPECT_EQ(server(), QStringLiteral("Nie udalo sie sprawdzic aktualizacji: timeout"));
    EXPECT_EQ(item({"system_tab", "server_status"})->property("font").value<QFont>().weight(), QFont::Bold);
    EXPECT_TRUE(item({"system_tab", "update_button"})->isEnabled());

}

}  // namespace
}  // namespace vurnal::handlers
