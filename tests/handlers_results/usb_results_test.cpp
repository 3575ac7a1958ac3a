// Results of the USB worker for the recorder's Wi-Fi form and its display
// configuration.
#include "../handlers/test_support.h"
#include "handlers/usb_sink.h"

#include <gtest/gtest.h>

using namespace vurnal;
using namespace vurnal::handlers;
using namespace vurnal::handlers::testing;

namespace {

class UsbResults : public ::testing::Test {
protected:
    UsbResults() {
        // A status request over USB is waiting; the form shows an older status.
        w.state().set_wifi_status_loading(true);
        w.state().set_wifi_status_state(0);
        w.state().set_wifi_connected_ssid("Stara");
        w.state().set_wifi_device_mac("M");
    }
    Window w;
    std::shared_ptr<GlobalsUsbSink> sink = std::make_shared<GlobalsUsbSink>(w.model);
};

}  // namespace

TEST_F(UsbResults, StatusReadEndsTheRequestAndShowsTheStatusOnlyWhenRead) {
    sink->post_wifi_status(std::nullopt);
    EXPECT_FALSE(w.state().wifi_status_loading());
    EXPECT_EQ(w.state().wifi_connected_ssid(), "Stara");
    EXPECT_EQ(w.state().wifi_status_state(), 0);

    w.state().set_wifi_status_loading(true);
    sink->post_wifi_status(device::UsbWifiStatus{true, "Biuro"});
    EXPECT_FALSE(w.state().wifi_status_loading());
    EXPECT_EQ(w.state().wifi_status_state(), 1);  // answered over USB
    EXPECT_TRUE(w.state().wifi_connected());
    EXPECT_EQ(w.state().wifi_connected_ssid(), "Biuro");
}

// The outcome of the write opens the result popup as on the network; the
// status read after it changes the form only when it was read.
TEST_F(UsbResults, SavedNetworkShowsItsOutcomeAndTheStatusOnlyWhenRead) {
    sink->post_wifi_save_status("ERR_NO_RESPONSE", std::nullopt);
    EXPECT_EQ(w.state().wifi_connected_ssid(), "Stara");
    EXPECT_TRUE(w.state().wifi_status_loading());
    sink->post_wifi_save_status("OK_WIFI_DATA_SAVED", device::UsbWifiStatus{false, "Magazyn"});
    EXPECT_EQ(w.state().wifi_status_state(), 1);
    EXPECT_FALSE(w.state().wifi_connected());
    EXPECT_EQ(w.state().wifi_connected_ssid(), "Magazyn");
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"wifi:ERR_NO_RESPONSE", "wifi:OK_WIFI_DATA_SAVED"}));
}

// A USB fetch that failed (the recorder gone or silent) names the lost link.
TEST_F(UsbResults, FailedEventReadNamesTheLostLink) {
    sink->post_events_failed();
    EXPECT_EQ(w.root.calls, std::vector<std::string>{"fetch_failed"});
    EXPECT_EQ(w.root.fetch_failure_cause, "link_lost");
}

TEST_F(UsbResults, ScanListsTheNetworksInTheRecordersOrder) {
    sink->post_wifi_scan("M", std::vector<device::WifiNetwork>{{"Zeta", -70}, {"Alfa", -40}}, {}, std::nullopt);
    EXPECT_EQ(w.state().wifi_networks()->rows(), (QStringList{"Zeta", "Alfa"}));
    EXPECT_TRUE(w.state().wifi_scan_done());
    EXPECT_FALSE(w.state().wifi_scanning());
    EXPECT_EQ(w.state().wifi_connected_ssid(), "Stara");
}

TEST_F(UsbResults, DisplayConfigurationAppliesOnlyToTheRequestShown) {
    w.state().set_panel_device_mac("M");
    w.state().set_panel_request_id(3);
    w.state().set_panel_loading(true);
    sink->post_display_result("M", 2, std::nullopt, "Device unavailable");  // an older request
    sink->post_display_result("N", 3, std::nullopt, "Device unavailable");  // another recorder
    EXPECT_TRUE(w.state().panel_loading());
    sink->post_display_result("M", 3, std::nullopt, "Device unavailable");
    EXPECT_FALSE(w.state().panel_loading());
    EXPECT_TRUE(w.state().panel_error());
}
