// The window façade reaches the same globals the window shows.
#include <QSignalSpy>
#include <QTest>

#include "window_fixture.h"
#include "window_icon.h"

TEST_F(WindowTest, FacadeReachesTheWindowsGlobals) {
    load();
    // The facade and the fixture must share one globals object, not copies of it.
    ASSERT_EQ(facade_->globals(), globals_.get());
    EXPECT_EQ(facade_->texts_get_lbl_event_remote(), QStringLiteral("Wyj. służbowe"));
    globals_->ui_texts()->setProperty("lbl_event_remote", QStringLiteral("Remote"));
    // The facade reads the text anew on every call, so a changed label shows at once.
    EXPECT_EQ(facade_->texts_get_lbl_event_remote(), QStringLiteral("Remote"));

    // One date range for both pages.
    facade_->reports_filter_set_date_from({1, 11, 2026});
    EXPECT_EQ(globals_->events_state()->start_date(), (vurnal::globals::CalendarDate{1, 11, 2026}));
    globals_->events_state()->set_end_date({30, 11, 2026});
    EXPECT_EQ(facade_->reports_filter_get_date_to(), (vurnal::globals::CalendarDate{30, 11, 2026}));

    // qOverload picks the (const QString&, int) form of set_brightness; the spy records each time
    // it fires.
    QSignalSpy brightness(globals_->device_state(),
                          qOverload<const QString&, int>(&vurnal::globals::DeviceState::set_brightness));
    facade_->ui_state_invoke_config_brightness(QStringLiteral("AA:BB"), 7);
    ASSERT_EQ(brightness.count(), 1);
    // Argument 1 is the brightness; argument 0 is the MAC.
    EXPECT_EQ(brightness.at(0).at(1).toInt(), 7);
}

TEST_F(WindowTest, FetchNextDeviceAnswersFalseWithoutHandlerAndDoesNotRecurse) {
    load();
    EXPECT_FALSE(facade_->fetch_next_device());
    int calls = 0;
    facade_->set_fetch_next_device_handler([&] {
        ++calls;
        // The nested call answers false, so the handler returns true and runs only once.
        return !facade_->fetch_next_device();  // a nested call answers false
    });
    EXPECT_TRUE(facade_->fetch_next_device());
    EXPECT_EQ(calls, 1);
}

TEST_F(WindowTest, FacadeOutlivesTheWindowSafely) {
    load();
    // Resetting the engine destroys the window while the facade lives on; settle() lets that
    // destruction be processed first.
    engine_.reset();
    settle();
    EXPECT_FALSE(facade_->alive());
    // With no window, set and raise answer false, and the invoke returns quietly.
    EXPECT_FALSE(facade_->set("connected_device_count", 3));
    facade_->app_window_invoke_wifi_result(QStringLiteral("OK_WIFI_RESET"));
    EXPECT_FALSE(facade_->raise("show_import_done_popup"));
}

TEST_F(WindowTest, FacadeReachesSchemeGatesAliasStateAndTagLookup) {
    load();
    // The scheme is the one the reports page's choice shows.
    facade_->reports_filter_set_event_scheme(563);
    // Scheme 563 selects index 1 of the reports page's choice, and index 0 reads back as scheme
    // 562.
    EXPECT_EQ(globals_->reports_state()->device_type_index(), 1);
    globals_->reports_state()->set_device_type_index(0);
    EXPECT_EQ(facade_->reports_filter_get_event_scheme(), 562);

    EXPECT_FALSE(facade_->ui_state_get_config_gate_a());
    facade_->ui_state_set_config_gates(true, false, true);
    EXPECT_TRUE(facade_->ui_state_get_config_gate_a());
    EXPECT_FALSE(facade_->ui_state_get_config_gate_b());
    EXPECT_TRUE(facade_->ui_state_get_config_gate_c());
    facade_->ui_state_set_alias_state(2);
    EXPECT_EQ(facade_->ui_state_get_alias_state(), 2);

    // The spy records the worker name the facade passes to the events state's get_tags_for_worker.
    QSignalSpy tags(globals_->events_state(), &vurnal::globals::EventsState::get_tags_for_worker);
    facade_->events_state_invoke_get_tags_for_worker(QStringLiteral("Nowak Anna"));
    ASSERT_EQ(tags.count(), 1);
    EXPECT_EQ(tags.at(0).at(0).toString(), QStringLiteral("Nowak Anna"));
}

TEST_F(WindowTest, WindowCarriesTheDrawnIcon) {
    const QImage icon = vurnal::window::draw_window_icon();
    EXPECT_EQ(icon.size(), QSize(1141, 1125));
    EXPECT_TRUE(icon.hasAlphaChannel());
    // The corner pixel is fully transparent and the centre pixel fully opaque.
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(icon.width() / 2, icon.height() / 2)), 255);
    // The window takes it once its first frame is on screen.
    load();
    // The icon is set only after the first frame, so the test waits up to 5 s for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window_->icon().isNull(); }, 5000));
}
