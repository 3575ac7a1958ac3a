// The Wi-Fi worker's results applied on the UI thread: recorder identity,
// network presence, firmware over the air, alias, network form and status,
// fetched events and the clock battery.
#include "../handlers/test_support.h"
#include "handlers/wifi_sink.h"
#include "list_models.h"
#include "panel_states.h"

#include <gtest/gtest.h>

namespace vurnal::handlers {
namespace {

using testing::make_row;
using testing::Window;

// Fixture pairing a test Window with a GlobalsWifiSink built on that window's model, and recording
// every insert_device signal the sink causes.
class WifiSinkTest : public ::testing::Test {
protected:
    WifiSinkTest() {
        // Each registration is kept as "mac,model,connection", so one insert reads like
        // "aa:01,572,3" and tests compare plain strings.
        QObject::connect(&w.state(), &globals::DeviceState::insert_device, &w.root,
                         [this](const QString& mac, int model, int conn) {
                             inserted.push_back(mac.toStdString() + "," + std::to_string(model) + "," +
                                                std::to_string(conn));
                         });
    }
    // Replaces the whole device list, so each call leaves only the rows given.
    void rows(std::vector<device::DeviceInfo> r) { w.devices().replace_all(std::move(r)); }
    // Builds a discovery result whose model comes from discovery_model_code(hw) and whose version
    // text is "1.0." plus sw; sw 13 gives "1.0.13".
    wifi::RecorderFound found(const std::string& mac, uint8_t hw, uint8_t sw) {
        return {mac, wifi::discovery_model_code(hw), hw, sw, "1.0." + std::to_string(sw)};
    }

    Window w;
    // The sink is given only the model; the test ResultsAfterTheWindowIsGoneDoNothing relies on a
    // sink over a window-less model changing nothing here.
    std::shared_ptr<GlobalsWifiSink> sink = std::make_shared<GlobalsWifiSink>(w.model);
    std::vector<std::string> inserted;
};

TEST_F(WifiSinkTest, IdentifiedRecorderIsRegisteredAndTakesItsFirmware) {
    rows({make_row("aa:01", 2, false, 0)});
    sink->apply_wifi_recorder_found(found("aa:01", 7, 13));
    // Hardware code 7 is registered as model 572 over connection 3, whatever the row's own link
    // value of 2.
    EXPECT_EQ(inserted, std::vector<std::string>{"aa:01,572,3"});
    EXPECT_EQ(w.state().last_identified_model(), 572);
    EXPECT_EQ(w.row("aa:01").hw_code, 7);
    EXPECT_EQ(w.row("aa:01").firmware_number, 13);
    EXPECT_EQ(w.row("aa:01").current_version_str, "1.0.13");
    // Identification alone does not mark the row online; only apply_wifi_discovery does, as the
    // presence test shows.
    EXPECT_FALSE(w.row("aa:01").network_online);  // presence comes with the discovery's list
}

TEST_F(WifiSinkTest, HardwareKindIsTakenOnlyByARowOfItsModelOrWithoutOne) {
    struct Case {
        int32_t row_model;
        int32_t link;
        int32_t expected_kind;
    } cases[] = {{562, 2, 0}, {0, 2, 7}, {572, 2, 7}, {572, 1, 0}};
    for (const auto& c : cases) {
        auto row = make_row("aa:02", c.link, false, c.row_model);
        rows({row});
        sink->apply_wifi_recorder_found(found("aa:02", 7, 13));
        // The streamed model/link pair names the failing case in the test output.
        EXPECT_EQ(w.row("aa:02").hw_code, c.expected_kind) << c.row_model << "/" << c.link;
        // The firmware number is taken in every case, even where the hardware kind is refused.
        EXPECT_EQ(w.row("aa:02").firmware_number, 13);
    }
}

TEST_F(WifiSinkTest, FirstIdentificationOfARunClearsTheRowForItsFirmwareCheck) {
    auto shared = std::make_shared<wifi::WifiShared>();
    // The sink reads shared->firmware_checks to decide whether this identification is the first
    // one of the run for a recorder.
    sink->set_shared(shared, true);
    auto row = make_row("aa:03", 2, false);
    row.update_available = true;
    row.update_confirmed = true;
    row.firmware_update_text = "old";
    rows({row});
    // The mac is not yet in firmware_checks.macs, so the stale update flags and text are cleared.
    sink->apply_wifi_recorder_found(found("aa:03", 4, 13));
    EXPECT_FALSE(w.row("aa:03").update_available);
    EXPECT_FALSE(w.row("aa:03").update_confirmed);
    EXPECT_EQ(w.row("aa:03").firmware_update_text, "");

    // The worker has asked the update thread once: later identifications keep the answer.
    shared->firmware_checks.macs.insert("aa:03");
    // Raising update_available again after the mac is recorded as checked; the next identification
    // must leave it alone.
    w.model->change_row("aa:03", [](device::DeviceInfo& r) { r.update_available = true; });
    sink->apply_wifi_recorder_found(found("aa:03", 4, 13));
    EXPECT_TRUE(w.row("aa:03").update_available);
}

TEST_F(WifiSinkTest, RetiredRecorderIsRegisteredButItsRowIsLeftAlone) {
    rows({make_row("aa:04", 2, false)});
    // After its key is retired, the row no longer takes identification or OTA results.
    w.model->retire_row_key("aa:04", "aa:05");
    sink->apply_wifi_recorder_found(found("aa:04", 4, 13));
    // The recorder is still registered in the database through insert_device even though its row
    // is left alone.
    EXPECT_EQ(inserted.size(), 1u);
    EXPECT_EQ(w.row("aa:04").firmware_number, 0);
    sink->apply_ota_done("aa:04", 13);
    EXPECT_EQ(w.row("aa:04").current_version_str, "");
    // The OTA completion signal is still raised for the retired mac, with no row change.
    EXPECT_EQ(w.root.calls, std::vector<std::string>{"ota_done:aa:04"});
}

TEST_F(WifiSinkTest, NetworkPresenceGivesEachReturnANewConnection) {
    rows({make_row("aa:10", 2, false), make_row("aa:11", 2, false)});
    // Only macs in the discovery list are online; aa:11, absent from it, stays offline.
    sink->apply_wifi_discovery({"aa:10"});
    EXPECT_TRUE(w.row("aa:10").network_online);
    EXPECT_FALSE(w.row("aa:11").network_online);
    const int32_t first = w.row("aa:10").order_number;
    EXPECT_GT(first, 0);

    // A repeat of the same list is not a new connection, so order_number does not change.
    sink->apply_wifi_discovery({"aa:10"});  // still there: same connection
    EXPECT_EQ(w.row("aa:10").order_number, first);
    // An empty list takes every row offline and the connected count drops to 0.
    sink->apply_wifi_discovery({});
    EXPECT_FALSE(w.row("aa:10").network_online);
    EXPECT_EQ(w.root.connected_device_count, 0);
    sink->apply_wifi_discovery({"aa:10"});
    // Returning after an absence hands out a larger order_number and the count rises back to 1.
    EXPECT_GT(w.row("aa:10").order_number, first);
    EXPECT_EQ(w.root.connected_device_count, 1);
}

TEST_F(WifiSinkTest, ConfirmedFirmwareShowsTheDisplayedVersionAndOpensTheCompletion) {
    // Reported 3 is shown as "1.0.4" while reported 7 is shown as "1.0.7", so the displayed text
    // is not always "1.0." plus the reported number.
    for (auto [reported, text] : {std::pair{3, "1.0.4"}, std::pair{7, "1.0.7"}}) {
        auto row = make_row("aa:20", 2, false);
        row.restarting = true;
        row.update_available = true;
        row.firmware_update_text = "x";
        rows({row});
        sink->apply_ota_done("aa:20", static_cast<uint8_t>(reported));
        const auto& r = w.row("aa:20");
        EXPECT_EQ(r.current_version_str, text);
        // firmware_number keeps the reported value even where the displayed text differs.
        EXPECT_EQ(r.firmware_number, reported);
        EXPECT_FALSE(r.restarting);
        EXPECT_FALSE(r.update_available);
        EXPECT_TRUE(r.update_confirmed);
        EXPECT_EQ(r.firmware_update_progress, 100);
        EXPECT_EQ(r.firmware_update_text, "");
    }
    // Each confirmation raises ota_done once, so two loop passes give two calls.
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"ota_done:aa:20", "ota_done:aa:20"}));
}

TEST_F(WifiSinkTest, ConfirmationWithoutARowWaitsForIt) {
    sink->apply_ota_done("aa:21", 7);
    // With no row for aa:21, the finished state is parked as a pending entry carrying the version
    // text for when the row appears.
    ASSERT_EQ(w.model->pending().size(), 1u);
    EXPECT_EQ(w.model->pending()[0].second.current_version_str, "1.0.7");
    EXPECT_EQ(w.root.calls, std::vector<std::string>{"ota_done:aa:21"});
}

TEST_F(WifiSinkTest, UpdateStartAndItsTwoFailures) {
    auto row = make_row("aa:30", 2, false);
    row.update_confirmed = true;
    row.restarting = true;
    rows({row});
    // Starting an update sets writing and clears restarting and update_confirmed from any earlier
    // attempt.
    sink->apply_ota_started("aa:30");
    EXPECT_TRUE(w.row("aa:30").writing);
    EXPECT_FALSE(w.row("aa:30").restarting);
    EXPECT_FALSE(w.row("aa:30").update_confirmed);

    // A transfer error ends only the write stage.
    w.model->change_row("aa:30", [](device::DeviceInfo& r) { r.restarting = true; });
    // A transfer error clears only writing, keeping restarting, and shows the error text.
    sink->apply_ota_failed("aa:30", "OTA data send error at 4096");
    EXPECT_FALSE(w.row("aa:30").writing);
    EXPECT_TRUE(w.row("aa:30").restarting);
    EXPECT_EQ(w.row("aa:30").firmware_update_text, "OTA data send error at 4096");

    // A restart that is never confirmed resets every stage.
    w.model->change_row("aa:30", [](device::DeviceInfo& r) { r.update_confirmed = true; });
    // A restart that is not confirmed clears restarting and update_confirmed and shows its
    // message.
    sink->apply_ota_not_confirmed("aa:30", "nie potwierdzono");
    EXPECT_FALSE(w.row("aa:30").restarting);
    EXPECT_FALSE(w.row("aa:30").update_confirmed);
    EXPECT_EQ(w.row("aa:30").firmware_update_text, "nie potwierdzono");
    // Both failure kinds raise the same ota_failed call for the mac.
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"ota_failed:aa:30", "ota_failed:aa:30"}));
}

TEST_F(WifiSinkTest, EveryAliasResultCountsAndOnlyAStoredOneIsConfirmed) {
    std::vector<std::string> confirmed;
    // Collects each confirm_alias signal as "mac=alias"; only a stored alias should appear.
    QObject::connect(&w.state(), &globals::DeviceState::confirm_alias, &w.root,
                     [&](const QString& m, const QString& a) { confirmed.push_back((m + "=" + a).toStdString()); });
    sink->apply_alias_result("aa:40", "Hala", true);
    EXPECT_EQ(w.state().alias_result_code(), "OK_ALIAS");
    sink->apply_alias_result("aa:40", "Hala 2", false);
    EXPECT_EQ(w.state().alias_result_code(), "ERR_ALIAS");
    EXPECT_EQ(w.state().alias_result_device(), "aa:40");
    EXPECT_EQ(w.state().alias_result_alias(), "Hala 2");
    // The sequence counts every alias result, success or not, so two results give 2.
    EXPECT_EQ(w.state().alias_result_seq(), 2);
    EXPECT_EQ(confirmed, std::vector<std::string>{"aa:40=Hala"});
}

TEST_F(WifiSinkTest, ScanResultForAnotherRecorderChangesNothing) {
    w.state().set_wifi_device_mac("aa:51");
    w.state().set_wifi_scanning(true);
    // The form follows aa:51, so a result for aa:50 is dropped whole: scanning stays on and no
    // network is listed.
    sink->apply_wifi_scan_result("aa:50", std::vector<std::string>{"Biuro"}, wifi::WifiStatusResponse{true, "Biuro"});
    EXPECT_TRUE(w.state().wifi_scanning());
    EXPECT_FALSE(w.state().wifi_connected());
    EXPECT_EQ(w.state().wifi_networks()->rows().size(), 0);
}

TEST_F(WifiSinkTest, ScanResultFillsTheFormAndAFailedScanKeepsTheStatus) {
    w.state().set_wifi_device_mac("aa:50");
    w.state().set_wifi_scanning(true);
    sink->apply_wifi_scan_result("aa:50", std::vector<std::string>{"Biuro", "Hala"},
                                 wifi::WifiStatusResponse{true, "Biuro"});
    EXPECT_EQ(w.state().wifi_networks()->rows(), (QStringList{"Biuro", "Hala"}));
    EXPECT_TRUE(w.state().wifi_scan_done());
    EXPECT_FALSE(w.state().wifi_scanning());
    EXPECT_TRUE(w.state().wifi_connected());
    EXPECT_EQ(w.state().wifi_connected_ssid(), "Biuro");

    w.state().set_wifi_scanning(true);
    // A failed scan (no network list) still applies the status from the same answer: not
    // connected, SSID "Dom".
    sink->apply_wifi_scan_result("aa:50", std::nullopt, wifi::WifiStatusResponse{false, "Dom"});
    EXPECT_TRUE(w.state().wifi_scan_failed());
    EXPECT_FALSE(w.state().wifi_scanning());
    EXPECT_FALSE(w.state().wifi_connected());
    EXPECT_EQ(w.state().wifi_connected_ssid(), "Dom");
}

TEST_F(WifiSinkTest, StatusAnswerAndMissingAnswerEndTheRequest) {
    w.state().set_wifi_status_loading(true);
    sink->apply_wifi_status(true, "Biuro");
    // A status answer sets status state 2 along with the connection fields and ends loading.
    EXPECT_EQ(w.state().wifi_status_state(), 2);
    EXPECT_TRUE(w.state().wifi_connected());
    EXPECT_EQ(w.state().wifi_connected_ssid(), "Biuro");
    EXPECT_FALSE(w.state().wifi_status_loading());

    w.state().set_wifi_status_loading(true);
    // A missing answer ends loading only; the last known connection stays.
    sink->apply_wifi_status_missing();
    EXPECT_FALSE(w.state().wifi_status_loading());
    EXPECT_TRUE(w.state().wifi_connected());  // only the request ends
}

TEST_F(WifiSinkTest, FetchedEventsReplaceTheListAndAreHandedOn) {
    w.globals.new_tag_state()->new_tag_rows()->replace({{"x", "y", "z", "w"}});
    // Progress is passed straight to the root's fetched_event_count.
    sink->apply_event_fetch_progress(200);
    EXPECT_EQ(w.root.fetched_event_count, 200);
    sink->apply_fetched_events("aa:60",
                               {{"2025-01-02T03:04:05Z", "Start", "RFID", "00AB"},
                                {"2025-01-02T03:05:05Z", "Stop", "RFID", "00AB"}},
                               0);
    // The fetched events replace the earlier placeholder row instead of being added to it.
    const auto& list = w.globals.new_tag_state()->new_tag_rows()->rows();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0], (QVariantList{"2025-01-02T03:04:05Z", "Start", "RFID", "00AB"}));
    // Even an empty fetch is handed on, so the batch goes on.
    sink->apply_fetched_events("aa:60", {}, 0);
    // An empty fetch empties the list but still raises events_ready.
    EXPECT_EQ(w.globals.new_tag_state()->new_tag_rows()->rows().size(), 0);
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"events_ready", "events_ready"}));
    // The failure popup is told the cause before it opens.
    for (FetchFailure why : {FetchFailure::BadAnswer, FetchFailure::NoAnswer, FetchFailure::LinkLost}) {
        // Each failure cause is written to fetch_failure_cause as fetch_failure_code(why), and
        // fetch_failed is the latest call.
        sink->report_event_fetch_failure("aa:60", why);
        EXPECT_EQ(w.root.calls.back(), "fetch_failed");
        EXPECT_EQ(w.root.fetch_failure_cause.toStdString(), fetch_failure_code(why));
    }
}

TEST_F(WifiSinkTest, BatteryReadingIsTakenOnlyForTheConnectionItWasAskedIn) {
    // The row's fifth make_row value is 5; only a reading tagged 5 is taken.
    auto row = make_row("aa:70", 3, false, 563, 5);
    row.network_online = true;
    row.firmware_number = 12;
    rows({row});
    // A reading tagged 4 belongs to another connection, so the battery text stays empty.
    sink->apply_rtc_battery("aa:70", 4, true, 100);
    EXPECT_EQ(w.row("aa:70").battery_text, "");
    sink->apply_rtc_battery("aa:70", 5, true, 160);
    // A raw value of 160 is shown as "2.800 V" and flagged low.
    EXPECT_EQ(w.row("aa:70").battery_text, "2.800 V");
    EXPECT_TRUE(w.row("aa:70").battery_low);
    // An unavailable reading clears both the text and the low flag.
    sink->apply_rtc_battery("aa:70", 5, false, 0);
    EXPECT_EQ(w.row("aa:70").battery_text, "");
    EXPECT_FALSE(w.row("aa:70").battery_low);
}

TEST_F(WifiSinkTest, ResultsAfterTheWindowIsGoneDoNothing) {
    // A model with no window behind it; every result applied to it must leave the fixture's window
    // untouched.
    auto model = std::make_shared<DeviceModel>(nullptr);
    GlobalsWifiSink orphan(model);
    orphan.apply_wifi_recorder_found(found("aa:80", 4, 13));
    orphan.apply_fetched_events("aa:80", {{"t", "Start", "RFID", "1"}}, 0);
    orphan.apply_ota_done("aa:80", 13);
    orphan.apply_wifi_status(true, "x");
    EXPECT_TRUE(inserted.empty());
    EXPECT_TRUE(w.root.calls.empty());
}

}  // namespace
}  // namespace vurnal::handlers
