// The Wi-Fi popup's form kept consistent on the device global: opening,
// scan results, picks and typed names.
#include "forms_fixture.h"

#include "device_state.h"
#include "handlers/wifi_form_handlers.h"
#include "list_models.h"

using namespace vurnal;
using namespace vurnal::handlers;
using namespace vurnal::handlers::testing;

namespace {

QStringList shown(globals::DeviceState& d) { return d.wifi_network_rows()->rows(); }

TEST_F(Forms, WifiFormOpensEmptyAndShowsTheRecordersNetworkFirst) {
    auto& d = w.state();
    d.set_wifi_ssid("stara");
    d.set_wifi_password("haslo123");
    d.wifi_networks()->replace({"x"});
    d.set_wifi_scroll_offset(2);
    Q_EMIT d.wifi_form_open();
    EXPECT_EQ(d.wifi_ssid(), "");
    EXPECT_EQ(d.wifi_password(), "");
    EXPECT_EQ(d.wifi_networks()->count(), 0);
    EXPECT_EQ(d.wifi_network_rows()->count(), 0);
    EXPECT_TRUE(d.wifi_scanning());
    EXPECT_EQ(d.wifi_scroll_offset(), 0);
    EXPECT_EQ(d.wifi_selected_row(), -1);

    // The recorder is on "Dom"; the scan lists it last.
    d.set_wifi_connected(true);
    d.set_wifi_connected_ssid("Dom");
    wifi_form_set_networks(d, {"A", "B", "C", "Dom"});
    EXPECT_FALSE(d.wifi_scanning());
    EXPECT_TRUE(d.wifi_scan_done());
    EXPECT_EQ(shown(d), (QStringList{"Dom", "A", "B", "C"}));
    EXPECT_EQ(d.wifi_networks()->rows(), (QStringList{"A", "B", "C", "Dom"}));
    EXPECT_EQ(d.wifi_ssid(), "Dom");
    EXPECT_EQ(d.wifi_selected_row(), 0);
    EXPECT_FALSE(d.wifi_ssid_set());
}

TEST_F(Forms, WifiPicksAndTypedNamesKeepTheFormConsistent) {
    auto& d = w.state();
    Q_EMIT d.wifi_form_open();
    wifi_form_set_networks(d, {"A", "B", "C", "D", "E"});
    d.set_wifi_password("haslo123");

    // A pick of the last row scrolls it into the three visible rows and clears the password.
    Q_EMIT d.wifi_choose_network("E");
    EXPECT_EQ(d.wifi_ssid(), "E");
    EXPECT_EQ(d.wifi_selected_row(), 4);
    EXPECT_EQ(d.wifi_scroll_offset(), 2);
    EXPECT_EQ(d.wifi_password(), "");
    EXPECT_TRUE(d.wifi_ssid_set());

    // A name that is not listed changes nothing.
    d.set_wifi_password("haslo123");
    Q_EMIT d.wifi_choose_network("Z");
    EXPECT_EQ(d.wifi_ssid(), "E");
    EXPECT_EQ(d.wifi_password(), "haslo123");

    // A typed name that is not listed is flagged.
    Q_EMIT d.wifi_enter_ssid("Ukryta");
    EXPECT_EQ(d.wifi_ssid(), "Ukryta");
    EXPECT_TRUE(d.wifi_form_flag());
    EXPECT_EQ(d.wifi_selected_row(), -1);
    Q_EMIT d.wifi_enter_ssid("B");
    EXPECT_FALSE(d.wifi_form_flag());

    // Failed scan: the spinner stops.
    Q_EMIT d.wifi_form_open();
    wifi_form_scan_failed(d);
    EXPECT_FALSE(d.wifi_scanning());
    EXPECT_TRUE(d.wifi_scan_failed());
}

}  // namespace
