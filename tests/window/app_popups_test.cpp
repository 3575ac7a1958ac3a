// The application popups of the program update, the desk reader's consent,
// the firmware update, the database export and import questions and the
// fetch failure: their texts, colours, keys and closing, as the real window
// shows them.
#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <future>

#include "popup_support.h"
#include "window_fixture.h"

#include "device/time/reader_state.h"
#include "handlers/clock_sinks.h"
#include "handlers/device_model.h"
#include "panel_states.h"
#include "reader_consent.h"
#include "settings_state.h"
#include "tags_workers_state.h"

namespace {

using namespace popup_support;
using vurnal::globals::AppUpdateState;
using vurnal::globals::NewTagState;
using vurnal::globals::SettingsState;

// The colour of old versions and of failure messages.
const QColor kOrange("#FF5722");
// The colour of new versions and of success messages.
const QColor kGreen("#4CAF50");

// The texts of the visible items of a row, joined in their order.
QString row_text(QObject* popup, const QString& row, const QStringList& names) {
    // Children that are missing or hidden add nothing, so a version line with an empty part reads
    // without it.
    QString out;
    QQuickItem* r = find(popup, row);
    for (const QString& n : names)
        if (QQuickItem* i = find_in(r, n); i && i->isVisible()) out += i->property("text").toString();
    return out;
}

void close_popup(QObject* popup) {
    // Does nothing for a null popup, so every known popup id can be closed whether it is open or
    // not.
    if (popup) QMetaObject::invokeMethod(popup, "close_popup");
}

}  // namespace

TEST_F(WindowTest, UpdateProgressFollowsTheDownloadUntilCancelled) {
    load();
    auto* u = globals_->app_update_state();
    u->set_current_version(QStringLiteral("4.1.22"));
    u->set_available_version(QStringLiteral("4.2.0"));
    QSignalSpy download(u, &AppUpdateState::download_app_update);
    QSignalSpy cancel(u, &AppUpdateState::cancel_app_update);

    // The settings page's update button, with no version choice: the release build.
    u->set_use_debug_build(true);
    call("start_app_update");
    EXPECT_EQ(download.count(), 1);
    EXPECT_FALSE(u->use_debug_build());
    // The window counts each download it asks for; the guard tests below rely on it.
    EXPECT_EQ(prop("update_request_counter").toInt(), 1);
    EXPECT_TRUE(prop("app_update_progress_open").toBool());
    QObject* p = popup("app_update_progress_popup_id");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(text_of(p, "header"), QStringLiteral("Aktualizacja aplikacji"));
    EXPECT_EQ(row_text(p, "version_line", {"version_prefix", "version_current", "version_arrow", "version_new"}),
              QStringLiteral("Aktualizacja aplikacji 4.1.22 -> 4.2.0"));
    EXPECT_EQ(color(p, "version_current"), kOrange);
    EXPECT_EQ(color(p, "version_new"), kGreen);
    EXPECT_EQ(text(p, "stage_label"), QStringLiteral("Pobieranie"));
    // In the window's default size the progress popup is 200 high.
    EXPECT_EQ(p->property("height").toDouble(), 200);

    // The bar: the percentage over 100, drawn (and named) within 0..1.
    struct Bar { int percent; double fill; const char* name; };
    // The bar is 180 wide at 100%: 37% gives 180 × 0.37 = 66.6; 150% is clamped to 180 and named
    // "100%", and −5% to 0 and named "0%".
    for (const Bar b : {Bar{0, 0, "0%"}, Bar{37, 66.6, "37%"}, Bar{100, 180, "100%"}, Bar{150, 180, "100%"},
                        Bar{-5, 0, "0%"}}) {
        u->set_download_percent(b.percent);
        QQuickItem* bar = find(p, "stage_bar");
        EXPECT_NEAR(bar->property("fill_width").toDouble(), b.fill, 0.01) << b.percent;
        EXPECT_EQ(accessible_name(bar), QString::fromUtf8(b.name)) << b.percent;
    }

    // "Anuluj" is dimmed and inert until the download runs.
    QQuickItem* button = find(p, "close_button");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(text(p, "close_button"), QStringLiteral("Anuluj"));
    // Before the download runs, the button is at half opacity and a click neither cancels nor
    // closes.
    EXPECT_DOUBLE_EQ(button->opacity(), 0.5);
    click(button);
    EXPECT_EQ(cancel.count(), 0);
    EXPECT_NE(prop("app_update_progress_popup_id").toInt(), 0);

    u->set_download_running(true);
    EXPECT_DOUBLE_EQ(button->opacity(), 1.0);
    // A second click while the download runs asks for nothing.
    call("start_app_update");
    EXPECT_EQ(download.count(), 1);
    EXPECT_EQ(prop("update_request_counter").toInt(), 1);
    // Set here so the test can see the cancel clear it.
    set_prop("install_from_close_popup", true);
    click(button);
    EXPECT_EQ(cancel.count(), 1);
    EXPECT_EQ(prop("app_update_progress_popup_id").toInt(), 0);
    // The window follows that download no longer, nor installs it.
    EXPECT_FALSE(prop("app_update_progress_open").toBool());
    EXPECT_FALSE(prop("install_from_close_popup").toBool());
    // A completion after the cancel opens no popup.
    u->set_download_running(false);
    u->set_download_complete(true);
    settle();
    EXPECT_EQ(open_popup_count(), 0);
}

TEST_F(WindowTest, UpdateOutcomesReplaceTheProgress) {
    load();
    auto* u = globals_->app_update_state();
    QSignalSpy install(u, &AppUpdateState::install_app_update);

    call("start_app_update");
    // The completion closes the progress popup and opens the complete popup in its place.
    u->set_download_complete(true);
    EXPECT_EQ(prop("app_update_progress_popup_id").toInt(), 0);
    QObject* p = popup("app_update_complete_popup_id");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(text_of(p, "header"), QStringLiteral("Aktualizacja zakończona"));
    EXPECT_EQ(text(p, "message"), QStringLiteral("Aktualizacja pobrana pomyślnie."));
    EXPECT_EQ(color(p, "message"), kGreen);
    EXPECT_EQ(text(p, "install_button"), QStringLiteral("Zainstaluj i uruchom"));
    EXPECT_EQ(text(p, "cancel_button"), QStringLiteral("Anuluj"));
    // Two buttons 191 wide with a gap of 10: 14 + 191 + 10 = 215 for the second button's left
    // edge.
    EXPECT_EQ(rect_in_popup(p, "install_button"), QRectF(14, 156, 191, 30));
    EXPECT_EQ(rect_in_popup(p, "cancel_button"), QRectF(215, 156, 191, 30));
    click(find(p, "install_button"));
    EXPECT_EQ(install.count(), 1);
    EXPECT_EQ(prop("app_update_complete_popup_id").toInt(), 0);

    // "Anuluj" only closes.
    u->set_download_complete(false);
    call("start_app_update");
    u->set_download_complete(true);
    click(find(popup("app_update_complete_popup_id"), "cancel_button"));
    EXPECT_EQ(prop("app_update_complete_popup_id").toInt(), 0);
    EXPECT_EQ(install.count(), 1);

    call("start_app_update");
    // A failure text replaces the progress popup with the failed popup.
    u->set_failure_text(QStringLiteral("Pobieranie nie powiodlo sie: timeout"));
    EXPECT_EQ(prop("app_update_progress_popup_id").toInt(), 0);
    p = popup("app_update_failed_popup_id");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(text_of(p, "header"), QStringLiteral("Aktualizacja nie powiodła się"));
    EXPECT_EQ(text(p, "message"), QStringLiteral("Aktualizacja aplikacji nie powiodła się"));
    EXPECT_EQ(text(p, "failure"), QStringLiteral("Pobieranie nie powiodlo sie: timeout"));
    EXPECT_EQ(color(p, "message"), kOrange);
    EXPECT_EQ(color(p, "failure"), kOrange);
    EXPECT_EQ(text(p, "close_button"), QStringLiteral("Zamknij"));
    click(find(p, "close_button"));
    EXPECT_EQ(open_popup_count(), 0);

    // In a low window the popups are 40 lower than it.
    window_->resize(1280, 200);
    settle();
    // Cleared first, so the "x" below is a change that opens the failed popup.
    u->set_failure_text({});
    call("start_app_update");
    EXPECT_EQ(popup("app_update_progress_popup_id")->property("height").toDouble(), 160);
    u->set_failure_text(QStringLiteral("x"));
    EXPECT_EQ(popup("app_update_failed_popup_id")->property("height").toDouble(), 160);
}

// With the version choice on, the update button asks for the build first.
TEST_F(WindowTest, VersionChoicePicksTheBuildToDownload) {
    load();
    auto* u = globals_->app_update_state();
    auto* texts = globals_->ui_texts();
    // The original caption, restored before each case because the last case changes it.
    const QVariant dev_caption = texts->property("opt_version_dev");
    QSignalSpy download(u, &AppUpdateState::download_app_update);
    // With this flag on, the update button opens the version question instead of downloading.
    u->set_update_flag_a(true);

    struct Case {
        const char* name;
        bool release, dev;
        const char* click;  // a row the user clicks, or ""
        bool new_language;  // the captions change after the click
        const char* dot;    // the row that shows the choice
        bool development;   // what "Aktualizuj" asks for
    };
    // Both builds offered preselects the development row; with the release build alone the
    // development row is dimmed and a click on it leaves the release row chosen; a caption change
    // after the click keeps the choice.
    const Case cases[] = {
        {"both offered", true, true, "", false, "dev_row", true},
        {"release clicked", true, true, "release_row", false, "release_row", false},
        {"release only", true, false, "", false, "release_row", false},
        {"development row of release only", true, false, "dev_row", false, "release_row", false},
        {"development clicked, then another language", true, true, "dev_row", true, "dev_row", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        texts->setProperty("opt_version_dev", dev_caption);
        // Offers the release build when true.
        u->set_check_result_flag(c.release);
        // Offers the development build when true.
        u->set_build_flag(c.dev);
        const int requests = prop("update_request_counter").toInt();
        const int downloads = static_cast<int>(download.count());
        call("start_app_update");
        // Opening the question asks for no download and leaves the counter unchanged.
        EXPECT_EQ(download.count(), downloads);
        EXPECT_EQ(prop("update_request_counter").toInt(), requests);
        QObject* p = popup("app_update_version_popup_id");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(text_of(p, "header"), QStringLiteral("Aktualizacja aplikacji"));
        EXPECT_EQ(text(p, "label"), QStringLiteral("Wybierz wersję"));
        EXPECT_EQ(text_of(find(p, "release_row"), "label"), QStringLiteral("Produkcyjna / release"));
        EXPECT_EQ(text_of(find(p, "dev_row"), "label"), QStringLiteral("Rozwojowa / debug"));
        EXPECT_FALSE(shown(p, "no_version"));
        EXPECT_DOUBLE_EQ(find(p, "dev_row")->opacity(), c.dev ? 1.0 : 0.45);
        if (c.click[0]) click(find(p, c.click));
        if (c.new_language) texts->setProperty("opt_version_dev", QStringLiteral("Development / debug"));
        for (const char* row : {"release_row", "dev_row"})
            EXPECT_EQ(find_in(find(p, row), "dot")->isVisible(), QString::fromUtf8(row) == c.dot) << row;

        click(find(p, "update_button"));
        EXPECT_EQ(prop("app_update_version_popup_id").toInt(), 0);
        EXPECT_EQ(u->use_debug_build(), c.development);
        EXPECT_EQ(download.count(), downloads + 1);
        EXPECT_EQ(prop("update_request_counter").toInt(), requests + 1);
        // "Aktualizuj" opens the progress popup; it is closed so the next case starts with no
        // popup open.
        close_popup(popup("app_update_progress_popup_id"));
        settle();
        EXPECT_EQ(open_popup_count(), 0);
    }

    // Nothing known yet: the notice, and only "Anuluj" works.
    u->set_check_result_flag(false);
    u->set_build_flag(false);
    call("start_app_update");
    QObject* p = popup("app_update_version_popup_id");
    EXPECT_TRUE(shown(p, "no_version"));
    EXPECT_EQ(text(p, "no_version"), QStringLiteral("brak aplikacji"));
    EXPECT_FALSE(shown(p, "release_row"));
    EXPECT_DOUBLE_EQ(find(p, "update_button")->opacity(), 0.5);
    const int downloads = static_cast<int>(download.count());
    click(find(p, "update_button"));
    EXPECT_NE(prop("app_update_version_popup_id").toInt(), 0);
    click(find(p, "cancel_button"));
    EXPECT_EQ(prop("app_update_version_popup_id").toInt(), 0);
    EXPECT_EQ(download.count(), downloads);
}

// The reader's thread waits in its consent request until the popup answers.
TEST_F(WindowTest, ReaderConsentAnswersTheWaitingReaderThread) {
    load();
    using namespace vurnal;
    auto model = std::make_shared<handlers::DeviceModel>(facade_.get());
    // The sink turns the reader thread's consent request into the window's popup.
    const device::ReaderUi ui{UiHandle(window_), std::make_shared<handlers::GlobalsReaderSink>(model)};
    auto* texts = globals_->ui_texts();
    const QVariant cancel_caption = texts->property("btn_cancel");
    // Each question runs rfid_ask_consent on its own thread, which blocks until the popup answers;
    // the future gives that answer.
    const auto ask = [&ui] { return std::async(std::launch::async, [ui] { return device::rfid_ask_consent(ui); }); };
    // Runs the event loop for up to 5 s until the future is ready, so the popup's answer can
    // travel back to the waiting thread.
    const auto answered = [](std::future<bool>& f) {
        return QTest::qWaitFor([&] { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 5000);
    };

    struct Case {
        const char* name;
        bool without_cancel;
        std::function<void(QObject*)> answer;
        bool agreed;
    };
    const Case cases[] = {
        {"Zmień", false, [this](QObject* p) { click(find(p, "adjust_button")); }, true},
        {"Anuluj", false, [this](QObject* p) { click(find(p, "cancel_button")); }, false},
        {"Return", false, [this](QObject*) { QTest::keyClick(window_, Qt::Key_Return); }, true},
        {"Escape", false, [this](QObject*) { QTest::keyClick(window_, Qt::Key_Escape); }, false},
        {"Escape without a cancel button", true, [this](QObject*) { QTest::keyClick(window_, Qt::Key_Escape); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty cancel caption hides the cancel button.
        texts->setProperty("btn_cancel", c.without_cancel ? QVariant(QString()) : cancel_caption);
        auto reply = ask();
        ASSERT_TRUE(QTest::qWaitFor([&] { return prop("reader_consent_popup_id").toInt() != 0; }));
        QObject* p = popup("reader_consent_popup_id");
        EXPECT_EQ(text_of(p, "header"), QStringLiteral("Czytnik RFID"));
        EXPECT_EQ(text(p, "line1"), QStringLiteral("Czytnik RFID ma niewłaściwy format danych."));
        EXPECT_EQ(text(p, "line2"), QStringLiteral("Czy zmienić format zgodnie z wymaganiami Zenthrovak Orvinkast?"));
        EXPECT_EQ(text(p, "line3"), QStringLiteral("(może niewłaściwie działać z innymi programami)"));
        EXPECT_EQ(color(p, "line1"), kOrange);
        EXPECT_EQ(shown(p, "cancel_button"), !c.without_cancel);
        // A lone "Zmień" stands in the middle of the row.
        EXPECT_EQ(rect_in_popup(p, "adjust_button").x(), c.without_cancel ? 14 + (392 - 191) / 2.0 : 14);
        // Other keys and clicks outside leave the question open.
        QTest::keyClick(window_, Qt::Key_Delete);
        QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        settle();
        EXPECT_NE(prop("reader_consent_popup_id").toInt(), 0);
        // The reader thread still waits after these inputs.
        EXPECT_EQ(reply.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
        c.answer(p);
        ASSERT_TRUE(answered(reply));
        // "Zmień" and Return agree; "Anuluj" and Escape refuse, also when no cancel button is
        // shown.
        EXPECT_EQ(reply.get(), c.agreed);
        EXPECT_EQ(prop("reader_consent_popup_id").toInt(), 0);
    }
    // The original caption is restored for the two-question case.
    texts->setProperty("btn_cancel", cancel_caption);

    // A second request while the first waits: the first is answered no, the
    // new popup answers the second.
    auto first = ask();
    ASSERT_TRUE(QTest::qWaitFor([&] { return prop("reader_consent_popup_id").toInt() != 0; }));
    auto second = ask();
    // The second request answers the first with no at once.
    ASSERT_TRUE(answered(first));
    EXPECT_FALSE(first.get());
    settle();
    // The second request's popup replaces the first, so only one is open, and Return answers the
    // second.
    EXPECT_EQ(open_popup_count(), 1);
    QTest::keyClick(window_, Qt::Key_Return);
    ASSERT_TRUE(answered(second));
    EXPECT_TRUE(second.get());
}

TEST_F(WindowTest, FirmwareProgressFollowsItsRecorderToTheOutcome) {
    load();
    auto* panel = globals_->device_panel();
    const QStringList version_parts = {"version_title", "version_old", "version_arrow", "version_new"};
    struct Case {
        const char* device;
        const char* from;
        const char* to;
        bool from_service;
        const char* title;
        const char* line;
    };
    // A missing device name gives the generic title; without the service no download row is shown;
    // an empty version drops out of the line with its arrow.
    const Case cases[] = {
        {"M563W (hala)", "1.0.13", "1.0.14", true, "Rejestrator M563W (hala)",
         "Aktualizacja oprogramowania 1.0.13 -> 1.0.14"},
        {"", "1.0.13", "nieznana", false, "Aktualizacja oprogramowania", "Aktualizacja oprogramowania 1.0.13 -> nieznana"},
        {"M562", "", "1.0.14", true, "Rejestrator M562", "Aktualizacja oprogramowania 1.0.14"},
        {"M562", "1.0.13", "", true, "Rejestrator M562", "Aktualizacja oprogramowania 1.0.13"},
        {"M562", "", "", false, "Rejestrator M562", "Aktualizacja oprogramowania"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        panel->open_firmware_panel(QStringLiteral("AA:BB"), QString::fromUtf8(c.device), QString::fromUtf8(c.from),
                                   QString::fromUtf8(c.to), c.from_service);
        settle();
        EXPECT_EQ(open_popup_count(), 1);
        QObject* p = popup("firmware_update_progress_popup_id");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(text_of(p, "header"), QString::fromUtf8(c.title));
        EXPECT_EQ(row_text(p, "version_line", version_parts), QString::fromUtf8(c.line));
        EXPECT_EQ(text(p, "warning"), QStringLiteral("Nie odłączaj rejestratora"));
        EXPECT_EQ(shown(p, "download_row"), c.from_service);
        // The firmware popup is 260 high in the default window.
        EXPECT_EQ(p->property("height").toDouble(), 260);
    }
    QObject* p = popup("firmware_update_progress_popup_id");
    EXPECT_EQ(color(p, "version_old"), kOrange);
    EXPECT_EQ(color(p, "version_new"), kGreen);

    // The bars follow the panel: download, write, restart.
    panel->open_firmware_panel(QStringLiteral("AA:BB"), QStringLiteral("M563W"), QStringLiteral("1.0.13"),
                               QStringLiteral("1.0.14"), true);
    p = popup("firmware_update_progress_popup_id");
    // News of the firmware on offer changes the new version shown.
    panel->set_firmware_text_b(QStringLiteral("1.0.15"));
    EXPECT_EQ(row_text(p, "version_line", version_parts), QStringLiteral("Aktualizacja oprogramowania 1.0.13 -> 1.0.15"));
    panel->set_firmware_progress_a(57);
    panel->set_firmware_progress_b(100);
    // A stage of 150 draws the restart bar full and names it "100%", as the table below expects.
    panel->set_firmware_stage(150);
    struct Stage { const char* row; const char* label; double fill; const char* name; };
    // Download at 57% fills 180 × 0.57 = 102.6; the write and restart bars are full.
    for (const Stage s : {Stage{"download_row", "Pobieranie", 180 * 0.57, "57%"}, Stage{"write_row", "Zapis", 180, "100%"},
                          Stage{"restart_row", "Uruchamianie", 180, "100%"}}) {
        QQuickItem* row = find(p, s.row);
        EXPECT_EQ(find_in(row, "stage_label")->property("text").toString(), QString::fromUtf8(s.label));
        QQuickItem* bar = find_in(row, "stage_bar");
        EXPECT_NEAR(bar->property("fill_width").toDouble(), s.fill, 0.01) << s.row;
        EXPECT_EQ(accessible_name(bar), QString::fromUtf8(s.name)) << s.row;
    }

    // "Zamknij" is dimmed and does nothing; clicks outside neither.
    QQuickItem* button = find(p, "close_button");
    // The close button is dimmed while the update runs; neither it nor a click outside closes the
    // popup.
    EXPECT_DOUBLE_EQ(button->opacity(), 0.5);
    click(button);
    QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    settle();
    EXPECT_NE(prop("firmware_update_progress_popup_id").toInt(), 0);

    // Another recorder's outcome changes nothing; its own replaces the popup.
    facade_->app_window_invoke_firmware_update_failed(QStringLiteral("CC:DD"));
    EXPECT_NE(prop("firmware_update_progress_popup_id").toInt(), 0);
    // The installed version is set before the completion, so the complete popup shows it.
    panel->set_installed_version(QStringLiteral("1.0.14"));
    facade_->app_window_invoke_firmware_update_complete(QStringLiteral("AA:BB"));
    settle();
    EXPECT_EQ(prop("firmware_update_progress_popup_id").toInt(), 0);
    EXPECT_EQ(text(popup("firmware_update_complete_popup_id"), "message2"), QStringLiteral("Zainstalowana wersja: 1.0.14"));
    EXPECT_EQ(open_popup_count(), 1);
}

// The export and import questions start from their recommended answer at
// every opening, edit the settings global's flag both ways and close before
// the program asks for the file.
TEST_F(WindowTest, DatabaseExportAndImportQuestions) {
    load();
    auto* s = globals_->settings_state();
    struct Case {
        const char* show;
        const char* id_name;
        const char* title;
        const char* check;
        const char* confirm;
        bool initial;
        std::function<bool()> flag;
        std::function<void(bool)> set_flag;
        void (SettingsState::*request)(bool);
    };
    const Case cases[] = {
        {"show_db_export_popup", "db_export_popup_id", "Eksport bazy danych", "Anonimizowana baza", "Eksportuj", false,
         [s] { return s->export_choice(); }, [s](bool v) { s->set_export_choice(v); }, &SettingsState::export_db},
        {"show_db_import_options_popup", "db_import_options_popup_id", "Import bazy danych",
         "Zachowaj aktualne dane urządzeń (zalecane)", "Wybierz", true, [s] { return s->import_choice(); },
         [s](bool v) { s->set_import_choice(v); }, &SettingsState::import_db},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The popup id is read when the request comes, so 0 proves the question closed before the
        // program asked for the file.
        std::vector<std::pair<bool, int>> requests;  // the flag and the popup id when the request came
        const auto connection = QObject::connect(s, c.request, s, [&](bool v) {
            requests.emplace_back(v, prop(c.id_name).toInt());
        });
        // The flag is set away from the recommended answer, so its reset on opening can be seen.
        c.set_flag(!c.initial);
        facade_->raise(c.show);
        // Raised twice, yet only one popup opens.
        facade_->raise(c.show);
        settle();
        EXPECT_EQ(open_popup_count(), 1);
        // Opening resets the flag to the recommended answer.
        EXPECT_EQ(c.flag(), c.initial);
        QObject* p = popup(c.id_name);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(text_of(p, "header"), QString::fromUtf8(c.title));
        EXPECT_EQ(text(p, "choice_box"), QString::fromUtf8(c.check));
        EXPECT_EQ(text(p, "confirm_button"), QString::fromUtf8(c.confirm));
        EXPECT_EQ(text(p, "cancel_button"), QStringLiteral("Anuluj"));
        QQuickItem* box = find(p, "choice_box");
        EXPECT_EQ(box->property("checked").toBool(), c.initial);

        // Both ways: a click writes the flag, the flag moves the box.
        click(box);
        EXPECT_EQ(c.flag(), !c.initial);
        // Setting the flag from code moves the box.
        c.set_flag(c.initial);
        EXPECT_EQ(box->property("checked").toBool(), c.initial);
        // Assistive tools toggle it as a click does.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::CheckBox);
        // The accessibility toggle action changes the flag as a click does.
        iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_EQ(c.flag(), !c.initial);

        // "Anuluj" only closes; the flag keeps the user's last answer.
        click(find(p, "cancel_button"));
        EXPECT_EQ(prop(c.id_name).toInt(), 0);
        EXPECT_TRUE(requests.empty());
        // Cancelling keeps the flag as the user left it and sends no request.
        EXPECT_EQ(c.flag(), !c.initial);

        facade_->raise(c.show);
        p = popup(c.id_name);
        // The reopened question starts again from the recommended answer, so one click gives the
        // opposite value, which the request carries.
        click(find(p, "choice_box"));
        click(find(p, "confirm_button"));
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0], std::make_pair(!c.initial, 0));
        EXPECT_EQ(open_popup_count(), 0);
        // Disconnected so the next case's requests are not recorded into this case's vector.
        QObject::disconnect(connection);
    }
}

// The failure popup of a fetch run is named after the run that ended.
TEST_F(WindowTest, FetchFailureIsNamedAfterItsRun) {
    load();
    struct Case { bool several; const char* name; const char* title; };
    const Case cases[] = {
        {false, "M563 (wejście)", "Rejestrator M563 (wejście)"},
        {true, "M563 (wejście)", "Wiele rejestratorów"},
        {false, "", "Pobieranie zdarzeń zakończone niepowodzeniem"},
    };
    for (const Case& c : cases) {
        // The run's device count and name are set before the failure is raised; the title is taken
        // from them at that moment.
        facade_->set_fetch_several_devices(c.several);
        facade_->set_fetch_device_name(QString::fromUtf8(c.name));
        facade_->raise("show_events_fetch_failed_popup");
        QObject* p = popup("events_fetch_failed_popup_id");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(text_of(p, "header"), QString::fromUtf8(c.title));
        // A new run started while it is open does not rename it.
        facade_->set_fetch_several_devices(!c.several);
        facade_->set_fetch_device_name(QStringLiteral("M572 (magazyn)"));
        EXPECT_EQ(text_of(p, "header"), QString::fromUtf8(c.title));
        EXPECT_EQ(open_popup_count(), 1);
    }
    QObject* p = popup("events_fetch_failed_popup_id");
    EXPECT_EQ(text(p, "message1"), QStringLiteral("Pobranie zdarzeń nie powiodło się"));
    EXPECT_EQ(text(p, "message2"), QStringLiteral("Utrata połączenia z urządzeniem"));
    EXPECT_EQ(color(p, "message1"), kOrange);
    EXPECT_EQ(color(p, "message2"), kOrange);
    EXPECT_EQ(p->property("height").toDouble(), 210);
    const QRectF button = rect_in_popup(p, "close_button");
    // In the default window the button is 150.88 from the popup's top; in a window 200 high it is
    // 100.88, 50 higher, as the popup is 50 lower (210 to 160).
    EXPECT_NEAR(button.y(), 150.88, 1e-6);
    EXPECT_EQ(button.height(), 36);
    EXPECT_EQ(button.width(), 160);
    EXPECT_EQ(button.x(), 130);
    click(find(p, "close_button"));
    EXPECT_EQ(open_popup_count(), 0);

    // In a low window the button keeps its place over the cut lines.
    window_->resize(1280, 200);
    settle();
    facade_->raise("show_events_fetch_failed_popup");
    p = popup("events_fetch_failed_popup_id");
    EXPECT_EQ(p->property("height").toDouble(), 160);
    // Polled, because the layout after the resize settles over several event passes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(rect_in_popup(p, "close_button").y() - 100.88) < 1e-6; }))
        << rect_in_popup(p, "close_button").y();
}

// Each cause of a failed fetch has its own line; a cause set while the popup
// is open does not change it.
TEST_F(WindowTest, FetchFailureSaysItsCause) {
    load();
    const std::pair<const char*, const char*> cases[] = {
        {"link_lost", "Utrata połączenia z urządzeniem"},
        {"no_answer", "Rejestrator przestał odpowiadać"},
        {"bad_answer", "Rejestrator przesłał nieprawidłowe dane"},
        {"store_failed", "Nie udało się zapisać zdarzeń w bazie danych"},
    };
    for (const auto& [cause, line] : cases) {
        SCOPED_TRACE(cause);
        // The cause chooses the popup's second line.
        facade_->app_window_invoke_events_fetch_failed(cause);
        QObject* p = popup("events_fetch_failed_popup_id");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(text(p, "message1"), QStringLiteral("Pobranie zdarzeń nie powiodło się"));
        EXPECT_EQ(text(p, "message2"), QString::fromUtf8(line));
        // A cause set while the popup is open does not change its line.
        facade_->set("fetch_failure_cause", QStringLiteral("link_lost"));
        EXPECT_EQ(text(p, "message2"), QString::fromUtf8(line));
        click(find(p, "close_button"));
    }
}

// Workers with one display name stay apart: the entry chosen, or the worker
// just added, goes to the card with its own id.
TEST_F(WindowTest, NewTagPopupCarriesTheChosenWorkersId) {
    load();
    auto* tags = globals_->tags_state();
    auto* workers = globals_->workers_state();
    const QStringList names = {"— wybierz pracownika —", "— dodaj nowego —", "Jan Nowak", "Jan Nowak", "Ewa Lis"};
    // The ids line up with the names: the two "Jan Nowak" entries have ids 5 and 9, and the fixed
    // entries have 0.
    tags->worker_choice_ids()->replace({0, 0, 5, 9, 7});
    tags->worker_choices()->replace(names);
    QSignalSpy added(globals_->new_tag_state(), &NewTagState::add_tag);

    facade_->app_window_invoke_new_tag(QStringLiteral("ABCDEF0123"), QString());
    QObject* p = popup("new_tag_popup_id");
    ASSERT_NE(p, nullptr);
    QQuickItem* box = find(p, "worker_box");
    // The choice is off until the card is to be assigned.
    QMetaObject::invokeMethod(box, "pick", Q_ARG(QVariant, 3));
    EXPECT_EQ(p->property("chosen_worker").toString(), QString());
    click(find(p, "assign_box"));
    EXPECT_TRUE(p->property("assign_to_worker").toBool());
    QMetaObject::invokeMethod(box, "pick", Q_ARG(QVariant, 3));
    // Index 3 is the second "Jan Nowak", whose id is 9.
    EXPECT_EQ(p->property("chosen_worker_id").toInt(), 9);
    // A refreshed list keeps the chosen worker by id.
    tags->worker_choice_ids()->replace({0, 0, 9, 7});
    tags->worker_choices()->replace({names[0], names[1], "Jan Nowak", "Ewa Lis"});
    EXPECT_EQ(box->property("current_index").toInt(), 2);
    QMetaObject::invokeMethod(p, "accept");
    ASSERT_EQ(added.count(), 1);
    // The tag request carries the card, the display name and the worker id.
    EXPECT_EQ(added.at(0), (QVariantList{"ABCDEF0123", "Jan Nowak", 9}));

    // "— dodaj nowego —", and a namesake added: the newest entry of the name.
    facade_->app_window_invoke_new_tag(QStringLiteral("ABCDEF0124"), QString());
    p = popup("new_tag_popup_id");
    box = find(p, "worker_box");
    click(find(p, "assign_box"));
    const int asked = workers->add_worker_seq();
    // Picking "— dodaj nowego —" asks for the add worker dialog, raising add_worker_seq by one,
    // and the box falls back to the first entry.
    QMetaObject::invokeMethod(box, "pick", Q_ARG(QVariant, 1));
    EXPECT_EQ(workers->add_worker_seq(), asked + 1);
    EXPECT_EQ(box->property("current_value").toString(), names[0]);
    // The list now holds a new namesake with id 12.
    tags->worker_choice_ids()->replace({0, 0, 9, 12, 7});
    tags->worker_choices()->replace({names[0], names[1], "Jan Nowak", "Jan Nowak", "Ewa Lis"});
    workers->set_added_worker_name(QStringLiteral("Jan Nowak"));
    // The added worker's name and a new sequence number tell the popup a worker was added; it
    // picks the newest entry of that name, id 12 at index 3.
    workers->set_added_worker_seq(workers->added_worker_seq() + 1);
    EXPECT_EQ(p->property("chosen_worker_id").toInt(), 12);
    EXPECT_EQ(box->property("current_index").toInt(), 3);
    // A chosen worker who leaves the list is no longer chosen.
    tags->worker_choice_ids()->replace({0, 0, 9, 7});
    tags->worker_choices()->replace({names[0], names[1], "Jan Nowak", "Ewa Lis"});
    EXPECT_EQ(p->property("chosen_worker").toString(), QString());
    // Accepting with the chosen worker gone marks it missing and sends no tag.
    QMetaObject::invokeMethod(p, "accept");
    EXPECT_TRUE(p->property("worker_missing").toBool());
    EXPECT_EQ(added.count(), 1);
}

// A card read in lower case is the card stored in upper case.
TEST_F(WindowTest, KnownCardIsFoundWhateverItsCase) {
    load();
    using namespace vurnal;
    auto* tags = globals_->tags_state();
    tags->all_tag_rows()->replace({{"0A1B2C3D4E", "Nowak Jan", false}});
    tags->tag_rows()->replace({{"0A1B2C3D4E", "Nowak Jan", false}});
    handlers::GlobalsReaderSink reader(std::make_shared<handlers::DeviceModel>(facade_.get()));
    // The lower-case read matches the stored upper-case card: no popup opens, and its row, 0, is
    // selected.
    reader.handle_card_read("0a1b2c3d4e");
    EXPECT_EQ(prop("new_tag_popup_id").toInt(), 0);
    EXPECT_EQ(tags->selected_tag_row(), 0);
    // An unknown card opens the popup with the card in upper case.
    reader.handle_card_read("abcdef0123");
    QObject* p = popup("new_tag_popup_id");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(text(p, "card_field"), QStringLiteral("ABCDEF0123"));
}

// Every application popup once, light and dark, under the build folder
// (window-screenshots/popups) for review.
class PopupScreenshots : public WindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PopupScreenshots, EveryPopup) {
    const bool dark = GetParam();
    load(dark);
    // The shots go under the build folder; mkpath creates it when it is missing.
    const QString dir = QStringLiteral(VURNAL_BUILD_DIR) + QStringLiteral("/window-screenshots/popups");
    QDir().mkpath(dir);
    auto* u = globals_->app_update_state();
    auto* panel = globals_->device_panel();
    auto* s = globals_->settings_state();
    // These values give each popup content to show before any shot.
    u->set_current_version(QStringLiteral("4.1.22"));
    u->set_available_version(QStringLiteral("4.2.0"));
    u->set_check_result_flag(true);
    u->set_build_flag(true);
    u->set_download_percent(37);
    globals_->tags_state()->worker_choice_ids()->replace({0, 0, 3});
    globals_->tags_state()->worker_choices()->replace({"— wybierz pracownika —", "— dodaj nowego —", "Anna Nowak"});
    s->set_workers_import_counts({10, 0, 12, 2});
    s->set_tags_import_counts({15, 0, 15, 0});
    s->set_workers_import_text(
        QStringLiteral("Ostrzeżenie: część rekordów miała nieprawidłowy format i została pominięta."));
    s->set_import_db_workers(12);
    s->set_import_db_tags(30);
    s->set_import_db_events(987);
    s->set_import_db_message(QStringLiteral("Nie można zaimportować bazy do samej siebie — wybierz inny plik."));
    globals_->device_state()->set_wifi_result_device_name(QStringLiteral("M563W (biuro)"));
    set_prop("erase_device_label", QStringLiteral("M562 (hala)"));
    facade_->set_fetch_device_name(QStringLiteral("M563 (wejście)"));
    const QString mac = QStringLiteral("A4:CF:12:0B:3E:01");

    struct Shot {
        const char* name;
        std::function<void()> open;
    };
    const std::vector<Shot> shots = {
        {"app-update-progress", [&] {
             call("start_app_update");
             // Running makes "Anuluj" active in the shot.
             u->set_download_running(true);  // "Anuluj" active
         }},
        {"app-update-complete", [&] {
             u->set_download_running(false);  // a new request is taken only once none runs
             call("start_app_update");
             // Set and reset at once: the change opens the complete popup, and the reset leaves
             // the flag false for later shots.
             u->set_download_complete(true);
             u->set_download_complete(false);
         }},
        {"app-update-failed", [&] {
             u->set_failure_text({});
             call("start_app_update");
             u->set_failure_text(QStringLiteral("Pobieranie nie powiodlo sie: Weryfikacja sumy kontrolnej nie powiodla sie"));
         }},
        {"app-update-version", [&] {
             u->set_update_flag_a(true);
             call("start_app_update");
             // The version choice is on only while the question opens, so later shots' update
             // button downloads directly.
             u->set_update_flag_a(false);
         }},
        {"reader-consent", [&] { globals_->reader_consent()->set_request_seq(globals_->reader_consent()->request_seq() + 1); }},
        {"new-tag", [&] {
             facade_->app_window_invoke_new_tag(QStringLiteral("00A1B2C3D4"), QStringLiteral("M563W (hala)"));
             QObject* p = popup("new_tag_popup_id");
             click(find(p, "assign_box"));
             // Index 2 is the only worker entry after the two fixed ones.
             QMetaObject::invokeMethod(find(p, "worker_box"), "pick", Q_ARG(QVariant, 2));
         }},
        {"firmware-progress", [&] {
             panel->open_firmware_panel(mac, QStringLiteral("M563W (hala)"), QStringLiteral("1.0.13"),
                                        QStringLiteral("1.0.14"), true);
             panel->set_firmware_progress_a(100);
             panel->set_firmware_progress_b(42);
         }},
        {"firmware-failed", [&] { facade_->app_window_invoke_firmware_update_failed(mac); }},
        {"firmware-complete", [&] {
             panel->set_installed_version(QStringLiteral("1.0.14"));
             facade_->app_window_invoke_firmware_update_complete(mac);
         }},
        {"db-export", [&] { facade_->raise("show_db_export_popup"); }},
        {"db-import-options", [&] { facade_->raise("show_db_import_options_popup"); }},
        {"events-fetch-failed", [&] { facade_->raise("show_events_fetch_failed_popup"); }},
        {"wifi-result", [&] { facade_->app_window_invoke_wifi_result(QStringLiteral("INVALID_WIFI")); }},
        {"clear-recorder-data", [&] { facade_->app_window_invoke_erase_flash_result(QStringLiteral("OK_ERASE_FLASH")); }},
        {"time-sync", [&] { facade_->app_window_invoke_time_sync_result(QStringLiteral("OK_TIME_SYNC"), QStringLiteral("M562 (hala)")); }},
        {"close-update", [&] { facade_->raise("show_close_update_popup"); }},
        {"import-done", [&] { facade_->raise("show_import_done_popup"); }},
        {"db-import-done", [&] { facade_->raise("show_db_import_done_popup"); }},
        {"db-import-failed", [&] { facade_->raise("show_db_import_failed_popup"); }},
        {"import-format-error", [&] { facade_->raise("show_import_format_error_popup"); }},
        {"file-failure", [&] {
             globals_->settings_state()->set_file_failure_kind(2);
             globals_->settings_state()->set_file_failure_reason(QStringLiteral("No space left on device"));
             facade_->raise("show_file_failure_popup");
         }},
        {"get-events", [&] {
             facade_->raise("show_get_events_popup");
             facade_->set_fetched_event_count(57);
         }},
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        shot.open();
        settle();
        // Each shot must have opened at least one popup.
        ASSERT_GE(open_popup_count(), 1);
        QTest::qWait(300);  // the buttons' colour animations
        // Saved as the shot's name with "-dark" or "-light" and ".png".
        EXPECT_TRUE(window_->grabWindow().save(
            dir + QStringLiteral("/%1-%2.png").arg(QString::fromUtf8(shot.name), dark ? "dark" : "light")));
        // Close everything for the next one.
        for (const char* id_name : {"app_update_progress_popup_id", "app_update_complete_popup_id",
                                    "app_update_failed_popup_id", "app_update_version_popup_id", "reader_consent_popup_id",
                                    "new_tag_popup_id", "firmware_update_progress_popup_id",
                                    "firmware_update_failed_popup_id", "firmware_update_complete_popup_id",
                                    "db_export_popup_id", "db_import_options_popup_id", "events_fetch_failed_popup_id",
                                    "wifi_result_popup_id", "clear_recorder_data_popup_id", "time_sync_popup_id",
                                    "close_update_popup_id", "import_done_popup_id", "db_import_done_popup_id",
                                    "db_import_failed_popup_id", "import_format_error_popup_id", "file_failure_popup_id",
                                    "get_events_popup_id"})
            close_popup(popup(id_name));
        settle();
        ASSERT_EQ(open_popup_count(), 0);
    }
}

// Runs the screenshots once light and once dark, with the parameter named "Light" or "Dark" in the
// test name.
INSTANTIATE_TEST_SUITE_P(LightAndDark, PopupScreenshots, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Dark" : "Light"; });
