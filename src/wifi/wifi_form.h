#pragma once
// Logic of the recorder's Wi-Fi popup: the network list, the chosen name and
// the flags the popup shows. Runs on the UI thread over the form's state.
#include <string>
#include <vector>

namespace vurnal::wifi {

struct WifiFormState {
    std::vector<std::string> wifi_scan_results;
    std::vector<std::string> wifi_networks;
    std::string wifi_ssid;
    std::string wifi_password;
    std::string wifi_selected_ssid;
    bool wifi_ssid_chosen = false;
    bool wifi_ssid_not_listed = false;
    bool wifi_scanning = false;
    bool wifi_scan_done = false;
    bool wifi_scan_failed = false;
    bool wifi_net_connected = false;
    std::string wifi_current_ssid;
    int wifi_list_offset = 0;
    int networks_generation = 0;  // bumped whenever wifi_networks is replaced (a new list model)
};

void wifi_form_reset(WifiFormState& s);
void wifi_form_scan_failed(WifiFormState& s);
void wifi_form_set_networks(WifiFormState& s, std::vector<std::string> networks);
void wifi_form_set_ssid(WifiFormState& s, const std::string& text);
void wifi_form_select_network(WifiFormState& s, const std::string& name);
void wifi_form_scroll_to(WifiFormState& s, int row);
void wifi_form_refresh(WifiFormState& s);

}  // namespace vurnal::wifi
