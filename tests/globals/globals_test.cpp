/*
 * Tests in C++ alone, without QML, the rules that link the globals held by SharedGlobals. The
 * fixture builds a fresh SharedGlobals for each test and keeps references to the events, reports
 * and device states. Each test drives the globals through their setters, then reads back the
 * derived properties or counts signals with QSignalSpy. Much of this concerns values that one
 * global copies from another and the points at which the filters get saved.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "shared_globals.h"
#include "test_app.h"

using namespace vurnal::globals;

namespace {

// The references are bound during member initialization, after g, so they always point into this
// fixture's own SharedGlobals.
class GlobalsTest : public ::testing::Test {
protected:
    GlobalsTest() { test::app(); }
    SharedGlobals g;
    EventsState& events = *g.events_state();
    ReportsState& reports = *g.reports_state();
    DeviceState& device = *g.device_state();
};

}  // namespace

TEST_F(GlobalsTest, DefaultsThatDifferFromTheTypeDefault) {
    // Only properties whose start value differs from their type's default are listed. Each is
    // compared as a string, so ints, doubles, bools and texts share one check; for example 200.0
    // reads as "200".
    const struct {
        QObject* global;
        const char* property;
        QVariant value;
    } cases[] = {
        {&device, "contrast", 70},
        {&device, "brightness", 10},
        {&device, "brightness_percent", 100},
        {&device, "brightness_slider", 10.0},
        {&device, "reader", true},
        {&device, "panel_flag_4", true},
        {&device, "pending_contrast", -1},
        {&device, "pending_last_event_reminder", -1},
        {&device, "wifi_selected_row", -1},
        {&events, "form_day", 1},
        {&events, "form_device_type", 1},
        {&events, "form_hour", "00"},
        {&events, "device_type_code", 562},
        {&events, "selected_worker_count", 1},
        {&events, "worker_column_width", 200.0},
        {&events, "datetime_column_width", 300.0},
        {&reports, "selected_report_row", -1},
        {&reports, "report_column_width", 300.0},
        {g.settings_state(), "auto_backup_mode", 1},
        {g.settings_state(), "backup_before_import", true},
        {g.settings_state(), "language_code", "pl"},
        {g.settings_state(), "max_break_warning", 120},
        {g.settings_state(), "pdf_margin_top", 10},
        {g.settings_state(), "ui_scale_percent", 100},
        {g.settings_state(), "import_choice", true},
        {g.tags_state(), "selected_tag_row", -1},
        {g.workers_state(), "selected_worker_row", -1},
        {g.workers_state(), "name_column_width", 300.0},
        {g.workers_state(), "second_column_width", 180.0},
        {g.device_panel(), "panel_open", true},
        {g.app_update_state(), "current_version", "0.1.0"},
    };
    for (const auto& c : cases) {
        const QVariant actual = c.global->property(c.property);
        // An invalid QVariant means the global declares no property of that name, and it is caught
        // before the string comparison.
        ASSERT_TRUE(actual.isValid()) << c.property;
        EXPECT_EQ(actual.toString(), c.value.toString()) << c.property;
    }
    // Both dates start at 1 January 2024, with CalendarDate fields in day, month, year order.
    EXPECT_EQ(events.start_date(), (CalendarDate{1, 1, 2024}));
    EXPECT_EQ(events.end_date(), (CalendarDate{1, 1, 2024}));
}

TEST_F(GlobalsTest, EveryGlobalKnowsItsOwner) {
    QObject* all[] = {g.company_contact(), &device,          &reports,          &events,
                      g.device_panel(),    g.reader_consent(), g.settings_state(), g.tags_state(),
                      g.ui_texts(),        g.app_update_state(), g.new_tag_state(), g.workers_state(),
                      g.theme(),           g.theme_mode(),     g.style_constants()};
    // The cast treats every listed global as a GlobalBase, and shared() must point back to this g
    // for all fifteen.
    for (QObject* global : all) EXPECT_EQ(static_cast<GlobalBase*>(global)->shared(), &g);
    // from() given the container itself must return that same container.
    EXPECT_EQ(SharedGlobals::from(g), &g);
}

TEST_F(GlobalsTest, ModelCodeAndSchemeChoiceFollowEachOtherAndSaveFilters) {
    QSignalSpy saves(&reports, &ReportsState::save_filters);

    // Code 563 selects scheme index 1, and each real change emits save_filters once.
    events.set_device_type_code(563);
    EXPECT_EQ(reports.device_type_index(), 1);
    EXPECT_EQ(saves.count(), 1);

    events.set_device_type_code(562);
    EXPECT_EQ(reports.device_type_index(), 0);
    EXPECT_EQ(saves.count(), 2);

    // The stored code still becomes 572 and the change is saved, while the scheme falls back to
    // index 0.
    events.set_device_type_code(572);  // any other code gives the simple scheme
    EXPECT_EQ(reports.device_type_index(), 0);
    EXPECT_EQ(events.device_type_code(), 572);
    EXPECT_EQ(saves.count(), 3);

    // Writing the index from the choice side sets the code back to 563; the link runs both ways,
    // yet the round trip saves only once.
    reports.set_device_type_index(1);  // the choice box
    EXPECT_EQ(events.device_type_code(), 563);
    EXPECT_EQ(reports.device_type_index(), 1);
    EXPECT_EQ(saves.count(), 4);

    events.set_device_type_code(563);  // unchanged: nothing happens
    EXPECT_EQ(saves.count(), 4);
}

TEST_F(GlobalsTest, RangeAndSelectionChangesSaveFilters) {
    QSignalSpy saves(&reports, &ReportsState::save_filters);
    events.set_start_date({1, 3, 2025});
    events.set_end_date({31, 3, 2025});
    // Two different dates give two saves; writing the same end date again adds none.
    EXPECT_EQ(saves.count(), 2);
    events.set_end_date({31, 3, 2025});
    EXPECT_EQ(saves.count(), 2);

    // replace counts as a new selection and saves, even though set(1, 1) on the next line, which
    // only edits a row, does not.
    events.selected_workers()->replace({1, 0, 1});
    EXPECT_EQ(saves.count(), 3);
    events.selected_workers()->set(1, 1);  // a row toggle is not a new list
    EXPECT_EQ(saves.count(), 3);
}

TEST_F(GlobalsTest, FirstNonEmptyWorkerListPreparesTheReportViewOnce) {
    QSignalSpy setups(&reports, &ReportsState::setup_report_view);
    // An empty list does not count as the first worker list: the report view stays unprepared and
    // no setup signal is sent.
    events.worker_names()->replace({});
    EXPECT_FALSE(reports.report_view_ready());
    EXPECT_EQ(setups.count(), 0);

    events.worker_names()->replace({"Jan Nowak"});
    EXPECT_TRUE(reports.report_view_ready());
    // The first non-empty list sets report_view_ready and emits setup_report_view; later lists
    // leave the count at 1.
    EXPECT_EQ(setups.count(), 1);

    events.worker_names()->replace({"Jan Nowak", "Ola Kowal"});
    EXPECT_EQ(setups.count(), 1);
}

TEST_F(GlobalsTest, ReportWorkerNameFollowsFirstNameUntilWritten) {
    QSignalSpy changes(&reports, &ReportsState::report_worker_nameChanged);
    EXPECT_EQ(reports.report_worker_name(), QString());
    events.worker_names()->replace({"Jan", "Ola"});
    // While the name is unwritten it mirrors row 0 of worker_names, after replace and after set
    // alike. The spy therefore sees only "Jan" and "Ewa", giving a count of 2 before the list is
    // emptied.
    EXPECT_EQ(reports.report_worker_name(), QStringLiteral("Jan"));
    events.worker_names()->set(0, "Ewa");
    EXPECT_EQ(reports.report_worker_name(), QStringLiteral("Ewa"));
    events.worker_names()->set(1, "Zenon");  // row 1 does not matter
    EXPECT_EQ(changes.count(), 2);
    events.worker_names()->replace({});
    EXPECT_EQ(reports.report_worker_name(), QString());

    // An explicit write detaches the name: later worker lists no longer overwrite it.
    reports.set_report_worker_name("Wybrany");
    events.worker_names()->replace({"Jan"});
    EXPECT_EQ(reports.report_worker_name(), QStringLiteral("Wybrany"));
}

TEST_F(GlobalsTest, IdleSliderFollowsBrightnessWhileIdle) {
    device.set_brightness(8);  // idle off: the slider shows the brightness
    EXPECT_DOUBLE_EQ(device.idle_brightness_slider(), 8.0);
    device.set_idle_brightness(3);  // idle off: unchanged
    EXPECT_DOUBLE_EQ(device.idle_brightness_slider(), 8.0);
    device.set_idle(true);
    EXPECT_DOUBLE_EQ(device.idle_brightness_slider(), 3.0);
    device.set_idle_brightness(9);  // never above the brightness
    EXPECT_DOUBLE_EQ(device.idle_brightness_slider(), 8.0);
    // While idle the slider shows the smaller of idle brightness and brightness, so lowering the
    // brightness to 2 pulls it down from 8 to 2.
    device.set_brightness(2);
    EXPECT_DOUBLE_EQ(device.idle_brightness_slider(), 2.0);
    device.set_idle(false);
    // With idle off the slider shows the brightness itself, which is also 2 here.
    EXPECT_DOUBLE_EQ(device.idle_brightness_slider(), 2.0);
}

TEST_F(GlobalsTest, WifiBindingsFollowTheFormUntilWritten) {
    const struct {
        const char* ssid;
        bool connected;
        const char* connected_ssid;
        bool save_enabled;
        bool switch_warning;
    } cases[] = {
        {"", false, "", false, false},
        {"", true, "Biuro", false, false},
        {"Biuro", false, "", true, false},
        {"Biuro", true, "Biuro", false, false},
        {"Magazyn", true, "Biuro", true, true},
        {"biuro", true, "Biuro", true, true},  // compared byte by byte
    };
    // The rows fit this rule: saving needs a non-empty typed SSID that differs from the connected
    // one, or no connection at all. The switch warning needs a connection and a non-empty typed
    // SSID different from the connected one.
    for (const auto& c : cases) {
        device.set_wifi_ssid(c.ssid);
        device.set_wifi_connected(c.connected);
        device.set_wifi_connected_ssid(c.connected_ssid);
        EXPECT_EQ(device.wifi_save_enabled(), c.save_enabled) << c.ssid << "/" << c.connected_ssid;
        EXPECT_EQ(device.wifi_switch_warning(), c.switch_warning) << c.ssid << "/" << c.connected_ssid;
    }
    // After an explicit write, save_enabled stays false even for a new SSID, while switch_warning
    // keeps following the form.
    device.set_wifi_save_enabled(false);
    device.set_wifi_ssid("Inna");
    EXPECT_FALSE(device.wifi_save_enabled());
    EXPECT_TRUE(device.wifi_switch_warning());
}

TEST_F(GlobalsTest, NewRecorderIdentityReplacesTheOldMacEverywhere) {
    vurnal::device::DeviceInfo row;
    row.id = "AA:BB";
    row.alias = "Wejście";
    vurnal::device::DeviceInfo other;
    other.id = "CC:DD";
    device.devices()->replace_all({row, other});
    device.firmware_updates()->replace_all({row});
    device.set_panel_device_mac("AA:BB");
    device.set_wifi_device_mac("AA:BB");
    device.set_fetch_device_mac("CC:DD");
    g.device_panel()->open_firmware_panel("AA:BB", "M563 AA:BB", "a", "b");

    // The old id is replaced in both device lists, the panel and Wi-Fi MACs, and the firmware
    // panel's MAC and text, so "M563 AA:BB" becomes "M563 EE:FF". The fetch MAC names the other
    // device and stays, and so do fields such as alias.
    g.replace_device_mac("AA:BB", "EE:FF");

    EXPECT_EQ(device.devices()->row(0)->id, "EE:FF");
    EXPECT_EQ(device.devices()->row(0)->alias, "Wejście");
    EXPECT_EQ(device.devices()->row(1)->id, "CC:DD");
    EXPECT_EQ(device.firmware_updates()->row(0)->id, "EE:FF");
    EXPECT_EQ(device.panel_device_mac(), QStringLiteral("EE:FF"));
    EXPECT_EQ(device.wifi_device_mac(), QStringLiteral("EE:FF"));
    EXPECT_EQ(device.fetch_device_mac(), QStringLiteral("CC:DD"));
    EXPECT_EQ(g.device_panel()->firmware_device_mac(), QStringLiteral("EE:FF"));
    EXPECT_EQ(g.device_panel()->firmware_device_text(), QStringLiteral("M563 EE:FF"));
}

TEST_F(GlobalsTest, OpeningTheFirmwarePanelResetsProgressAndCountsUp) {
    DevicePanel& panel = *g.device_panel();
    // Two rounds show that each open resets the stage and both progress values to 0, reopens the
    // panel and raises panel_open_seq by one, to 1 and then to 2.
    for (int round = 1; round <= 2; ++round) {
        panel.set_firmware_stage(2);
        panel.set_firmware_progress_a(40);
        panel.set_firmware_progress_b(70);
        panel.set_panel_open(false);
        panel.open_firmware_panel("AA:BB", "M562", "", "");
        EXPECT_EQ(panel.panel_open_seq(), round);
        EXPECT_TRUE(panel.panel_open());
        EXPECT_EQ(panel.firmware_stage(), 0);
        EXPECT_EQ(panel.firmware_progress_a(), 0);
        EXPECT_EQ(panel.firmware_progress_b(), 0);
    }
}
