// Wi-Fi popup logic and the application of downloaded events on the UI side.
#include "wifi/fetched_events.h"
#include "wifi/wifi_form.h"

#include <gtest/gtest.h>

namespace vurnal::wifi {
namespace {

using List = std::vector<std::string>;

// When connected, the current SSID goes first and is preselected, whether or not the scan
// contained it. For example, "D" gives {"D","A","B","C"}. When not connected, the list stays as
// scanned and nothing is selected.
TEST(WifiForm, CurrentNetworkFirstAndPreselected) {
    struct Case {
        const char* name;
        bool connected;
        std::string current;
        List shown;
        std::string ssid;
    };
    const Case cases[] = {
        {"current in the scan", true, "B", {"B", "A", "C"}, "B"},
        {"current not scanned", true, "D", {"D", "A", "B", "C"}, "D"},
        {"not connected", false, "B", {"A", "B", "C"}, ""},
    };
    for (const auto& c : cases) {
        // The connection fields are set before wifi_form_set_networks because the ordering and
        // preselection are derived from them.
        WifiFormState s;
        wifi_form_reset(s);
        s.wifi_net_connected = c.connected;
        s.wifi_current_ssid = c.current;
        wifi_form_set_networks(s, {"A", "B", "C"});
        EXPECT_EQ(s.wifi_networks, c.shown) << c.name;
        EXPECT_EQ(s.wifi_ssid, c.ssid) << c.name;
        EXPECT_EQ(s.wifi_selected_ssid, c.ssid) << c.name;
        EXPECT_EQ(s.wifi_list_offset, 0) << c.name;
        EXPECT_FALSE(s.wifi_scanning) << c.name;
    }
}

// wifi_ssid_not_listed stays false until a scan list exists, and from then on it shows whether the
// typed name is in that list.
TEST(WifiForm, TypedNameAndNotListedFlag) {
    WifiFormState s;
    wifi_form_reset(s);
    wifi_form_set_ssid(s, "X");
    EXPECT_FALSE(s.wifi_ssid_not_listed);  // no scan result yet
    wifi_form_set_networks(s, {"A", "B"});
    EXPECT_TRUE(s.wifi_ssid_not_listed);
    wifi_form_set_ssid(s, "A");
    EXPECT_FALSE(s.wifi_ssid_not_listed);
    // Once chosen, the recorder's network no longer takes over the field.
    s.wifi_net_connected = true;
    s.wifi_current_ssid = "B";
    wifi_form_refresh(s);
    EXPECT_EQ(s.wifi_ssid, "A");
}

// Among six rows, picking n4 scrolls to offset 2 and n1 to offset 1. Picking the same row keeps
// the password, picking another clears it, an unknown name changes nothing, and a new list resets
// the offset to 0.
TEST(WifiForm, ClickingRowsScrollsAndKeepsOrClearsThePassword) {
    WifiFormState s;
    wifi_form_reset(s);
    wifi_form_set_networks(s, {"n0", "n1", "n2", "n3", "n4", "n5"});
    wifi_form_select_network(s, "n4");
    EXPECT_EQ(s.wifi_list_offset, 2);
    s.wifi_password = "sekret123";
    wifi_form_select_network(s, "n4");
    EXPECT_EQ(s.wifi_password, "sekret123");
    wifi_form_select_network(s, "n1");
    EXPECT_EQ(s.wifi_list_offset, 1);
    EXPECT_EQ(s.wifi_password, "");
    wifi_form_select_network(s, "absent");
    EXPECT_EQ(s.wifi_ssid, "n1");
    s.wifi_list_offset = 3;
    wifi_form_set_networks(s, {"a", "b"});
    EXPECT_EQ(s.wifi_list_offset, 0);
    wifi_form_scan_failed(s);
    EXPECT_TRUE(s.wifi_scan_failed);
}

// A port double: with own_kind false it refuses the rows, and fetched counts events_fetched calls.
class Window : public FetchedEventsPort {
public:
    bool own_kind = true;
    std::vector<FetchedEventRow> list;
    int fetched = 0;
    bool replace_fetched_events(const std::vector<FetchedEventRow>& rows) override {
        if (!own_kind) return false;
        list = rows;
        return true;
    }
    void events_fetched() override { ++fetched; }
};

TEST(FetchedEvents, CountedReplacedAndRegistered) {
    std::vector<device::DeviceInfo> devices(1);
    devices[0].id = "a1:b2:c3:d4:e5:f6";
    devices[0].model_code = 563;
    std::vector<int32_t> models_seen;
    // Records the model of each call and maps an empty type to NoType, an all-zero card to NoTag
    // and type "NA" to WrongTypeM563.
    CheckEventForModel check = [&](int32_t model, const std::string&, const std::string& type, const std::string& card) {
        models_seen.push_back(model);
        if (type.empty()) return EventIssue::NoType;
        if (card.find_first_not_of('0') == std::string::npos) return EventIssue::NoTag;
        return type == "NA" ? EventIssue::WrongTypeM563 : EventIssue::None;
    };
    std::vector<FetchedEventRow> rows = {{"t", "NA", "RFID", "1"}, {"t", "", "RFID", "1"}, {"t", "Start", "RFID", "0000"}};
    Window w;
    apply_wifi_read_events(devices, "a1:b2:c3:d4:e5:f6", rows, check, w);
    EXPECT_EQ(w.list, rows);
    EXPECT_EQ(w.fetched, 1);
    // One check per row, each with the model code 563 of the device found by its id.
    EXPECT_EQ(models_seen, (std::vector<int32_t>{563, 563, 563}));

    models_seen.clear();
    // With an empty row list the window is still replaced, here by an empty list, and the fetch is
    // counted.
    apply_wifi_read_events(devices, "A1:B2:C3:D4:E5:F6", {}, check, w);  // other case: no row
    EXPECT_TRUE(w.list.empty());
    EXPECT_EQ(w.fetched, 2);

    Window foreign;
    foreign.own_kind = false;
    // When the port refuses the rows, events_fetched is not called.
    apply_wifi_read_events(devices, "a1:b2:c3:d4:e5:f6", rows, check, foreign);
    EXPECT_EQ(foreign.fetched, 0);
}

}  // namespace
}  // namespace vurnal::wifi
