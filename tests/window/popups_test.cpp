// Application popups: one open per kind, replaced on a second show, closed
// through their close button; their texts follow the globals and codes.
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

#include "window_fixture.h"

namespace {

// Where a popup is drawn in the window, in window pixels.
QRectF drawn_rect(QObject* popup) {
    // The parent of contentItem is the popup's own drawn item. Mapping its full rectangle to the
    // scene gives window pixels with any ui_scale applied.
    auto* content = qobject_cast<QQuickItem*>(popup->property("contentItem").value<QObject*>());
    QQuickItem* popup_item = content ? content->parentItem() : nullptr;
    // With no content or no parent, an empty rectangle comes back, and it fails the size checks
    // that follow.
    if (!popup_item) return {};
    return popup_item->mapRectToScene(QRectF(0, 0, popup_item->width(), popup_item->height()));
}

bool opened(QObject* popup) {
    // A null popup returns false at once. Otherwise qWaitFor processes events until opened turns
    // true or its timeout passes.
    return popup && QTest::qWaitFor([&] { return popup->property("opened").toBool(); });
}

// id_name is the window property that holds the open popup's id (0 when none), show opens that
// kind on the window, and title is the header expected.
struct Kind {
    const char* id_name;
    std::function<void(vurnal::window::MainWindow&)> show;
    const char* title;
};

}  // namespace

TEST_F(WindowTest, EveryPopupKindOpensOnceAndClosesThroughItsButton) {
    load();
    // The firmware kinds open only for the followed recorder, so its MAC is set to the one they
    // report.
    globals_->device_panel()->set_firmware_device_mac(QStringLiteral("AA:BB"));
    using W = vurnal::window::MainWindow;
    const std::vector<Kind> kinds = {
        {"wifi_result_popup_id", [](W& w) { w.app_window_invoke_wifi_result("OK_WIFI_RESET"); }, "Konfiguracja Wi-Fi"},
        {"clear_recorder_data_popup_id", [](W& w) { w.app_window_invoke_erase_flash_result("OK_ERASE_FLASH"); },
         "Czyszczenie danych rejestratora"},
        {"time_sync_popup_id", [](W& w) { w.app_window_invoke_time_sync_result("OK_TIME_SYNC", ""); },
         "Synchronizacja czasu"},
        {"firmware_update_failed_popup_id", [](W& w) { w.app_window_invoke_firmware_update_failed("AA:BB"); },
         "Aktualizacja firmware zakończona niepowodzeniem"},
        {"firmware_update_complete_popup_id", [](W& w) { w.app_window_invoke_firmware_update_complete("AA:BB"); },
         "Aktualizacja firmware zakończona"},
        {"import_done_popup_id", [](W& w) { w.raise("show_import_done_popup"); }, "Zakończono import"},
        {"db_import_done_popup_id", [](W& w) { w.raise("show_db_import_done_popup"); }, "Import zakończony"},
        {"db_import_failed_popup_id", [](W& w) { w.raise("show_db_import_failed_popup"); }, "Import bazy danych"},
        {"db_read_failed_popup_id", [](W& w) { w.raise("show_db_read_failed_popup"); }, "Błąd bazy danych"},
        {"import_format_error_popup_id", [](W& w) { w.raise("show_import_format_error_popup"); },
         "Błąd formatu pliku"},
        {"file_failure_popup_id", [](W& w) { w.raise("show_file_failure_popup"); }, "Eksport"},
        {"events_fetch_failed_popup_id", [](W& w) { w.raise("show_events_fetch_failed_popup"); },
         "Pobieranie zdarzeń zakończone niepowodzeniem"},
    };
    // Showing twice must give a new non-zero id while still leaving only one popup open: the
    // second show replaces the first.
    for (const Kind& k : kinds) {
        k.show(*facade_);
        const int first = prop(k.id_name).toInt();
        k.show(*facade_);
        settle();
        const int second = prop(k.id_name).toInt();
        EXPECT_NE(first, 0) << k.id_name;
        EXPECT_NE(second, first) << k.id_name;
        EXPECT_EQ(open_popup_count(), 1) << k.id_name;
        QObject* p = popup(k.id_name);
        ASSERT_NE(p, nullptr) << k.id_name;
        EXPECT_EQ(text_of(p, "header"), QString::fromUtf8(k.title)) << k.id_name;
        // Centred over the window.
        EXPECT_EQ(p->property("x").toInt(), (1280 - 420) / 2) << k.id_name;
        EXPECT_NEAR(p->property("y").toDouble(), (900 - p->property("height").toDouble()) / 2, 1) << k.id_name;

        QQuickItem* item_root = qobject_cast<QQuickItem*>(p->property("contentItem").value<QObject*>());
        QQuickItem* button = nullptr;
        // Walks the whole content tree; if several items were named close_button, the last one
        // visited would be kept.
        std::function<void(QQuickItem*)> find = [&](QQuickItem* i) {
            if (i->objectName() == "close_button") button = i;
            for (QQuickItem* c : i->childItems()) find(c);
        };
        find(item_root);
        ASSERT_NE(button, nullptr) << k.id_name;
        // The button found must have item children of its own.
        EXPECT_EQ(button->findChildren<QQuickItem*>().isEmpty(), false);
        // Its click must set the id back to 0 and leave nothing open before the next kind is
        // tried.
        click(button);
        EXPECT_EQ(prop(k.id_name).toInt(), 0) << k.id_name;
        EXPECT_EQ(open_popup_count(), 0) << k.id_name;
    }
}

TEST_F(WindowTest, RecorderResultMessagesFollowTheirCodes) {
    load();
    struct Case { bool erase; const char* code; const char* message; bool ok; };
    // Only exact code strings are recognised. Lower-case ok_wifi_reset and unknown Wi-Fi text are
    // shown verbatim and marked not ok. An erase code with a trailing space, or an empty one, gets
    // the fixed failure message.
    const Case cases[] = {
        {false, "OK_WIFI_RESET", "Przywrócono fabryczną konfigurację Wi-Fi.", true},
        {false, "OK_WIFI_DATA_SAVED", "Dane sieci WiFi zostały zapisane.", true},
        {false, "ERR_WIFI_RESET", "Nie udało się przywrócić ustawień fabrycznych (NVS).", false},
        {false, "ok_wifi_reset", "ok_wifi_reset", false},
        {false, "MUST_UPDATE_FIRMWARE",
         "Konfiguracja Wi-Fi wymaga firmware w wersji 1.0.5 lub nowszej. Zaktualizuj firmware rejestratora.", false},
        {false, "timeout from recorder", "timeout from recorder", false},
        {true, "OK_ERASE_FLASH", "Czyszczenie FLASH powiodło się", true},
        {true, "OK_ERASE_FLASH ", "Czyszczenie FLASH nie powiodło się", false},
        {true, "", "Czyszczenie FLASH nie powiodło się", false},
    };
    for (const Case& c : cases) {
        if (c.erase) facade_->app_window_invoke_erase_flash_result(c.code);
        else facade_->app_window_invoke_wifi_result(c.code);
        // Each case replaces the popup of its kind, so the popup is looked up anew.
        QObject* p = popup(c.erase ? "clear_recorder_data_popup_id" : "wifi_result_popup_id");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(text_of(p, "message"), QString::fromUtf8(c.message)) << c.code;
        EXPECT_EQ(p->property("result_ok").toBool(), c.ok) << c.code;
    }
    // The recorder named when the outcome arrives titles the popup; a later
    // request does not rename an open one.
    globals_->device_state()->set_wifi_result_device_name(QStringLiteral("ABC"));
    set_prop("erase_device_label", QStringLiteral("M562 (hala)"));
    EXPECT_EQ(text_of(popup("wifi_result_popup_id"), "header"), QStringLiteral("Konfiguracja Wi-Fi"));
    // The new Wi-Fi and erase popups take the name and label that are current at show time;
    // changing them right after (to XYZ and to empty) leaves ABC and M562 (hala) in the headers.
    facade_->app_window_invoke_wifi_result("INVALID_WIFI");
    facade_->app_window_invoke_erase_flash_result("OK_ERASE_FLASH");
    globals_->device_state()->set_wifi_result_device_name(QStringLiteral("XYZ"));
    set_prop("erase_device_label", QString());
    EXPECT_EQ(text_of(popup("wifi_result_popup_id"), "header"), QStringLiteral("Rejestrator ABC"));
    EXPECT_EQ(text_of(popup("clear_recorder_data_popup_id"), "header"), QStringLiteral("Rejestrator M562 (hala)"));
    // Both kinds stay open side by side.
    EXPECT_EQ(open_popup_count(), 2);
}

TEST_F(WindowTest, FirmwareResultOnlyForTheFollowedRecorder) {
    load();
    auto* panel = globals_->device_panel();
    // Only AA:BB is followed, and the installed version feeds the complete popup's second message
    // line.
    panel->set_firmware_device_mac(QStringLiteral("AA:BB"));
    panel->set_installed_version(QStringLiteral("1.2.3"));
    set_prop("firmware_update_progress_popup_id", 0);

    // A result for CC:DD opens nothing.
    facade_->app_window_invoke_firmware_update_complete(QStringLiteral("CC:DD"));
    EXPECT_EQ(open_popup_count(), 0);
    facade_->app_window_invoke_firmware_update_complete(QStringLiteral("AA:BB"));
    QObject* p = popup("firmware_update_complete_popup_id");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(text_of(p, "message2"), QStringLiteral("Zainstalowana wersja: 1.2.3"));
    // Unlike the Wi-Fi header, this header follows the device text while the popup is open.
    panel->set_firmware_device_text(QStringLiteral("ABC"));
    EXPECT_EQ(text_of(p, "header"), QStringLiteral("Rejestrator ABC"));
    // The failed kind opens beside it; a low window limits the fixed height.
    facade_->app_window_invoke_firmware_update_failed(QStringLiteral("AA:BB"));
    EXPECT_EQ(open_popup_count(), 2);
    // The fixed height of 260 fits at a window height of 900; at 250 it is cut to 250 − 40 = 210.
    EXPECT_EQ(popup("firmware_update_failed_popup_id")->property("height").toDouble(), 260);
    window_->resize(1280, 250);
    settle();
    EXPECT_EQ(popup("firmware_update_failed_popup_id")->property("height").toDouble(), 210);
}

TEST_F(WindowTest, TimeSyncPopupClosesOnEscapeRightAfterShowing) {
    load();
    struct Case { const char* code; const char* label; const char* title; const char* message; };
    // A non-empty label titles the popup "Rejestrator <label>"; an empty label gives the generic
    // title.
    const Case cases[] = {
        {"OK_TIME_SYNC", "M562 (hall)", "Rejestrator M562 (hall)", "Czas został zsynchronizowany"},
        {"ERR_TIME_SYNC_DST_BLOCKED", "",  "Synchronizacja czasu",
         "W dniu zmiany czasu synchronizacja jest niedostępna między 01:59 a 03:01."},
        {"ERR_TIME_SYNC", "", "Synchronizacja czasu", "Synchronizacja czasu nie powiodła się"},
    };
    for (const Case& c : cases) {
        facade_->app_window_invoke_time_sync_result(c.code, QString::fromUtf8(c.label));
        settle();
        QObject* p = popup("time_sync_popup_id");
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(text_of(p, "header"), QString::fromUtf8(c.title));
        EXPECT_EQ(text_of(p, "message"), QString::fromUtf8(c.message));
        // Only the OK code starts with 'O', so it is closed with Escape and the two errors with
        // Return; either key must close the popup.
        QTest::keyClick(window_, c.code[0] == 'O' ? Qt::Key_Escape : Qt::Key_Return);
        settle();
        EXPECT_EQ(prop("time_sync_popup_id").toInt(), 0) << c.code;
    }
}

TEST_F(WindowTest, FetchCycleReportsFailureWhenTheQueueEnds) {
    load();
    // The handler returns true once (1 > 0, leaving queued at 0) and false on every later call.
    int queued = 1;  // one more recorder waits after the first
    facade_->set_fetch_next_device_handler([&queued] { return queued-- > 0; });
    facade_->raise("show_get_events_popup");
    const int dialog = prop("get_events_popup_id").toInt();
    ASSERT_NE(dialog, 0);

    // A non-zero count makes the reset to 0 on a mid-queue failure visible.
    facade_->set_fetched_event_count(7);
    // While another recorder is queued, a failure is only marked as pending: the fetched count is
    // cleared, the fetch dialog stays open and no failure popup opens.
    facade_->raise("show_events_fetch_failed_popup");  // the next recorder starts
    EXPECT_TRUE(prop("fetch_failed_pending").toBool());
    EXPECT_EQ(facade_->fetched_event_count(), 0);
    EXPECT_EQ(prop("get_events_popup_id").toInt(), dialog);
    EXPECT_EQ(prop("events_fetch_failed_popup_id").toInt(), 0);

    // With the queue empty, the pending failure closes the fetch dialog and opens the failure
    // popup as the only popup, and tick_timer_running becomes true.
    facade_->raise("show_events_fetch_failed_popup_if_pending");  // queue empty now
    settle();
    EXPECT_EQ(prop("get_events_popup_id").toInt(), 0);
    EXPECT_NE(prop("events_fetch_failed_popup_id").toInt(), 0);
    EXPECT_EQ(open_popup_count(), 1);
    EXPECT_TRUE(prop("tick_timer_running").toBool());
}

TEST_F(WindowTest, FetchCycleWithoutFailureShowsTheSummary) {
    load();
    QSignalSpy stored(facade_.get(), &vurnal::window::MainWindow::register_events);
    // The 9 invalid events left over from before must be cleared when the dialog opens.
    facade_->set_invalid_event_count(9);
    facade_->raise("show_get_events_popup");
    EXPECT_EQ(facade_->invalid_event_count(), 0);
    QObject* dialog = popup("get_events_popup_id");
    ASSERT_NE(dialog, nullptr);
    // One recorder whose name is not known yet: the dialog's own title.
    facade_->set_fetch_device_name(QString());
    EXPECT_EQ(text_of(dialog, "header"), QStringLiteral("Pobieranie zdarzeń"));
    facade_->set_fetch_device_name(QStringLiteral("M563 (wejście)"));
    facade_->set_fetched_event_count(57);
    EXPECT_EQ(text_of(dialog, "header"), QStringLiteral("Rejestrator M563 (wejście)"));
    EXPECT_EQ(text_of(dialog, "running_count"), QStringLiteral("Pobrano 57 zdarzeń"));
    // While the fetch runs, the summary reads "<hidden>" through text_of and the running count is
    // shown instead. The two swap when the cycle ends.
    EXPECT_EQ(text_of(dialog, "summary"), QStringLiteral("<hidden>"));
    EXPECT_FALSE(dialog->property("finished").toBool());

    // events_ready emits register_events exactly once.
    facade_->raise("events_ready");
    EXPECT_EQ(stored.count(), 1);
    facade_->set_fetched_device_count(2);
    facade_->set_invalid_event_count(3);
    // With no failure pending, this signal ends the cycle with a summary (57 events from 2
    // recorders, 3 invalid) and no failure popup.
    facade_->raise("show_events_fetch_failed_popup_if_pending");
    EXPECT_TRUE(prop("fetch_popup_flag").toBool());
    EXPECT_EQ(text_of(dialog, "summary"), QStringLiteral("Pobrano 57 zdarzeń z 2 rejestratorów."));
    EXPECT_EQ(text_of(dialog, "invalid_events"), QStringLiteral("Pominięte nieprawidłowe zdarzenia: 3"));
    EXPECT_EQ(text_of(dialog, "running_count"), QStringLiteral("<hidden>"));
    EXPECT_EQ(prop("events_fetch_failed_popup_id").toInt(), 0);
    // Several devices replace the per-recorder header with a shared one.
    facade_->set_fetch_several_devices(true);
    EXPECT_EQ(text_of(dialog, "header"), QStringLiteral("Wiele rejestratorów"));
}

TEST_F(WindowTest, ImportPopupsShowTheSettingsCounts) {
    load();
    auto* s = globals_->settings_state();
    // Going by the texts checked, the third count is what was read, the first what was added and
    // the fourth what was skipped: {3, 0, 5, 2} gives 5 read, 3 added and 2 skipped. The second
    // count appears in none of the lines.
    s->set_workers_import_counts({3, 0, 5, 2});
    s->set_tags_import_counts({1, 0, 4, 3});
    facade_->raise("show_import_done_popup");
    QObject* p = popup("import_done_popup_id");
    EXPECT_EQ(text_of(p, "line1"), QStringLiteral("Wczytano 5 pracowników"));
    EXPECT_EQ(text_of(p, "line2"), QStringLiteral("   Dodano 3, pominięto 2"));
    EXPECT_EQ(text_of(p, "line3"), QStringLiteral("Wczytano 4 znaczników"));
    EXPECT_EQ(text_of(p, "line4"), QStringLiteral("   Dodano 1, pominięto 3"));
    EXPECT_EQ(text_of(p, "message"), QStringLiteral("<hidden>"));
    // With no extra message line shown, the popup keeps a height of 260.
    EXPECT_EQ(p->property("height").toDouble(), 260);

    s->set_import_db_workers(12);
    // A zero count is still shown, as "Zdarzenia: 0".
    s->set_import_db_events(0);
    facade_->raise("show_db_import_done_popup");
    p = popup("db_import_done_popup_id");
    EXPECT_EQ(text_of(p, "workers_line"), QStringLiteral("Pracownicy: 12"));
    EXPECT_EQ(text_of(p, "events_line"), QStringLiteral("Zdarzenia: 0"));

    facade_->raise("show_db_import_failed_popup");
    p = popup("db_import_failed_popup_id");
    // With no message set, the error line is hidden.
    EXPECT_EQ(text_of(p, "error"), QStringLiteral("<hidden>"));
    const double short_height = p->property("height").toDouble();
    // Setting the message shows it. The height grows only at a later frame, hence the wait below.
    s->set_import_db_message(QStringLiteral("database disk image is malformed"));
    settle();
    EXPECT_EQ(text_of(p, "error"), QStringLiteral("database disk image is malformed"));
    // The layout grows at its next polish, which comes with the next frame.
    EXPECT_TRUE(QTest::qWaitFor([&] { return p->property("height").toDouble() > short_height; }));
}

TEST_F(WindowTest, FileFailurePopupSaysWhatWasNotWrittenAndWhy) {
    load();
    auto* s = globals_->settings_state();
    struct Case { int kind; const char* title; const char* message; };
    // Kinds 0 to 3 are export failures under the Eksport header; kind 4 is the failure to save
    // settings, under Ustawienia.
    const Case cases[] = {
        {0, "Eksport", "Eksport bazy danych nie powiódł się."},
        {1, "Eksport", "Eksport zanonimizowanej bazy danych nie powiódł się."},
        {2, "Eksport", "Eksport pracowników nie powiódł się."},
        {3, "Eksport", "Eksport logów nie powiódł się."},
        {4, "Ustawienia", "Nie zapisano zmiany ustawień."},
    };
    for (const auto& c : cases) {
        s->set_file_failure_kind(c.kind);
        // The reason must come back as the same string, markup included.
        s->set_file_failure_reason(QStringLiteral("<b>No space left on device</b>"));
        facade_->raise("show_file_failure_popup");
        QObject* p = popup("file_failure_popup_id");
        ASSERT_NE(p, nullptr) << c.kind;
        EXPECT_EQ(text_of(p, "header"), QString::fromUtf8(c.title)) << c.kind;
        EXPECT_EQ(text_of(p, "message"), QString::fromUtf8(c.message)) << c.kind;
        EXPECT_EQ(text_of(p, "error"), QStringLiteral("<b>No space left on device</b>")) << c.kind;
        // Each show replaces the previous popup, so only one stays open.
        EXPECT_EQ(open_popup_count(), 1) << c.kind;
    }
    // What the popup shows is the failure it was opened for.
    s->set_file_failure_reason(QStringLiteral("later"));
    settle();
    EXPECT_EQ(text_of(popup("file_failure_popup_id"), "error"), QStringLiteral("<b>No space left on device</b>"));
}

TEST_F(WindowTest, CloseUpdatePopupInstallsOrClosesWithoutInstalling) {
    load();
    QSignalSpy quit(facade_.get(), &vurnal::window::MainWindow::close_without_update);
    auto* update = globals_->app_update_state();
    QSignalSpy start(update, &vurnal::globals::AppUpdateState::download_app_update);
    // An empty available version leaves empty parentheses in the message.
    update->set_available_version(QString());
    facade_->raise("show_close_update_popup");
    QObject* p = popup("close_update_popup_id");
    EXPECT_EQ(text_of(p, "message"), QStringLiteral("Dostępna jest nowsza wersja aplikacji ()"));
    // install closes the popup, sets install_from_close_popup, raises update_request_counter from
    // 0 to 1 and emits download_app_update once, without emitting close_without_update.
    QMetaObject::invokeMethod(p, "install");
    settle();
    EXPECT_EQ(prop("close_update_popup_id").toInt(), 0);
    EXPECT_TRUE(prop("install_from_close_popup").toBool());
    EXPECT_EQ(prop("update_request_counter").toInt(), 1);
    EXPECT_EQ(start.count(), 1);
    EXPECT_EQ(quit.count(), 0);

    // At the int maximum the counter neither wraps nor moves, but the download request is still
    // emitted.
    set_prop("update_request_counter", 2147483647);
    facade_->raise("show_close_update_popup");
    QMetaObject::invokeMethod(popup("close_update_popup_id"), "install");
    EXPECT_EQ(prop("update_request_counter").toInt(), 2147483647);
    EXPECT_EQ(start.count(), 2);

    facade_->raise("show_close_update_popup");
    // close_without_install closes the popup and emits close_without_update once.
    QMetaObject::invokeMethod(popup("close_update_popup_id"), "close_without_install");
    settle();
    EXPECT_EQ(prop("close_update_popup_id").toInt(), 0);
    EXPECT_EQ(quit.count(), 1);
}

TEST_F(WindowTest, PopupsIgnoreOutsideClicksAndEscape) {
    load();
    facade_->raise("show_import_format_error_popup");
    settle();
    QTest::keyClick(window_, Qt::Key_Escape);
    // (1200, 50) lies to the right of the 420-wide popup, which spans x 430 to 850, so this is an
    // outside click. Both it and Escape leave the popup open.
    QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, QPoint(1200, 50));
    settle();
    EXPECT_NE(prop("import_format_error_popup_id").toInt(), 0);
    EXPECT_EQ(open_popup_count(), 1);
    // Its own close operation closes it.
    QObject* p = popup("import_format_error_popup_id");
    // Only the popup's own close_popup closes it.
    QMetaObject::invokeMethod(p, "close_popup");
    settle();
    EXPECT_EQ(prop("import_format_error_popup_id").toInt(), 0);
    EXPECT_EQ(open_popup_count(), 0);
}

TEST_F(WindowTest, TimeSyncPopupScrollsWhenTheWindowIsTooLow) {
    load();
    facade_->app_window_invoke_time_sync_result("OK_TIME_SYNC", "M562 (hall)");
    settle();
    QObject* p = popup("time_sync_popup_id");
    ASSERT_NE(p, nullptr);
    auto* scroll = p->property("scroll_panel").value<QObject*>();
    ASSERT_NE(scroll, nullptr);
    // At height 900 there is room, so the popup takes its preferred height and shows no vertical
    // bar.
    const double preferred = p->property("preferred_height").toDouble();
    EXPECT_EQ(p->property("height").toDouble(), preferred);
    EXPECT_FALSE(scroll->property("v_bar_visible").toBool());

    // At height 120 the popup is cut to 120 − 40 = 80 and scrolls only vertically.
    window_->resize(1280, 120);
    settle();
    EXPECT_EQ(p->property("height").toDouble(), 80);
    EXPECT_TRUE(scroll->property("v_bar_visible").toBool());
    EXPECT_FALSE(scroll->property("h_bar_visible").toBool());
    QMetaObject::invokeMethod(scroll, "scroll_down");
    // Scrolling down moves the content up, which gives a negative viewport_y.
    EXPECT_LT(scroll->property("viewport_y").toDouble(), 0);
    // Keys still reach the popup inside the scroll panel.
    QTest::keyClick(window_, Qt::Key_Escape);
    settle();
    EXPECT_EQ(prop("time_sync_popup_id").toInt(), 0);
}

// At every UI scale the dialogs and popups come out the size the page under
// them has, centred on the window, and never taller than the window less 40
// of their own logical pixels.
TEST_F(WindowTest, DialogsAndPopupsFollowTheUiScale) {
    load();
    QQuickItem* page = item("workers_page");
    ASSERT_NE(page, nullptr);
    // Each window height is tried at three scales. The dialog limit in logical pixels is height /
    // s − 40: for example, 500 at scale 1.5 gives 293.33, which is drawn as 440.
    for (const int height : {900, 500}) {
        window_->resize(1280, height);
        for (const double s : {0.7, 1.0, 1.5}) {
            SCOPED_TRACE(testing::Message() << "height " << height << ", scale " << s);
            set_prop("ui_scale", s);
            settle();
            // The window centre is half of 1280 across and half the height down.
            const QPointF centre(640, height / 2.0);

            click(item("add_button"));
            QObject* dialog = page->property("add_worker_dialog").value<QObject*>();
            ASSERT_TRUE(opened(dialog));
            const double h = dialog->property("height").toDouble();
            // The 1e-9 absorbs floating-point error in height / s.
            EXPECT_LE(h, height / s - 40 + 1e-9);
            // The dialog takes its preferred height unless the limit is lower.
            EXPECT_DOUBLE_EQ(h, std::min(dialog->property("preferred_height").toDouble(), height / s - 40));
            QRectF r = drawn_rect(dialog);
            // Drawn sizes are logical sizes times the scale: 420 wide becomes 294 at scale 0.7 and
            // 630 at 1.5.
            EXPECT_NEAR(r.width(), 420 * s, 0.01);
            EXPECT_NEAR(r.height(), h * s, 0.01);
            EXPECT_NEAR(r.center().x(), centre.x(), 0.5);
            EXPECT_NEAR(r.center().y(), centre.y(), 0.5);
            // Escape cancels it.
            QTest::keyClick(window_, Qt::Key_Escape);
            // The page drops its reference to the dialog once it is cancelled, and the next step
            // waits for that.
            EXPECT_TRUE(QTest::qWaitFor([&] { return page->property("add_worker_dialog").value<QObject*>() == nullptr; }));

            // This popup ignores Escape, so it is closed through close_popup below.
            facade_->raise("show_import_format_error_popup");
            QObject* p = popup("import_format_error_popup_id");
            ASSERT_TRUE(opened(p));
            EXPECT_LE(p->property("height").toDouble(), height / s - 40 + 1e-9);
            r = drawn_rect(p);
            EXPECT_NEAR(r.width(), 420 * s, 0.01);
            EXPECT_NEAR(r.center().x(), centre.x(), 1);
            EXPECT_NEAR(r.center().y(), centre.y(), 1);
            QMetaObject::invokeMethod(p, "close_popup");
            settle();

            // The scale choice's list opens right under the box, as large as the box.
            QQuickItem* box = item("scale_box");
            // open_list shows the scale list, which is reached through the box's popup property.
            QMetaObject::invokeMethod(box, "open_list");
            QObject* list = box->property("popup").value<QObject*>();
            ASSERT_TRUE(opened(list));
            r = drawn_rect(list);
            const QPointF under_box = box->mapToScene(QPointF(0, box->height()));
            // The list is as wide as the box (scaled) and starts at the box's left edge.
            EXPECT_NEAR(r.width(), box->width() * s, 0.01);
            EXPECT_NEAR(r.left(), under_box.x(), 0.5);
            // In a low window the list moves up to stay inside it.
            if (under_box.y() + 2 * s + r.height() <= height - 4) {
                EXPECT_NEAR(r.top(), under_box.y() + 2 * s, 0.5);
            } else {
                EXPECT_LE(r.bottom(), height);
            }
            auto* bar = box->property("list_scroll_bar").value<QQuickItem*>();
            ASSERT_NE(bar, nullptr);
            // The list's scroll bar must be visible at every height and scale.
            EXPECT_TRUE(bar->isVisible());
            // The list is closed before the next scale is set.
            QMetaObject::invokeMethod(box, "close_list");
            settle();
        }
    }
}
