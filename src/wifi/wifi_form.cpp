/*
 * Keeps the Wi-Fi popup's state consistent as scan results arrive and the user picks or types a
 * network. Each mutator changes its own fields and then calls wifi_form_refresh, except reset,
 * which only clears the state and starts a scan. Refresh rebuilds the displayed list, preselects
 * the connected network when the user has made no choice, clamps the scroll window and sets the
 * not-listed flag.
 */
#include "wifi/wifi_form.h"

#include <algorithm>

namespace vurnal::wifi {

namespace {
// The popup shows three rows at a time; wifi_list_offset is the first visible row.
constexpr int kVisibleRows = 3;

int index_of(const std::vector<std::string>& list, const std::string& s) {
    auto it = std::find(list.begin(), list.end(), s);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}
}  // namespace

void wifi_form_reset(WifiFormState& s) {
    s.wifi_ssid.clear();
    s.wifi_password.clear();
    s.wifi_networks.clear();
    // Bumped even though the list is emptied, so views holding the old list model rebuild.
    ++s.networks_generation;
    s.wifi_scan_results.clear();
    s.wifi_scanning = true;
    s.wifi_scan_done = false;
    s.wifi_scan_failed = false;
    s.wifi_ssid_chosen = false;
    s.wifi_ssid_not_listed = false;
    s.wifi_selected_ssid.clear();
    s.wifi_list_offset = 0;
}

void wifi_form_scan_failed(WifiFormState& s) {
    s.wifi_scanning = false;
    s.wifi_scan_failed = true;
    wifi_form_refresh(s);
}

void wifi_form_set_networks(WifiFormState& s, std::vector<std::string> networks) {
    s.wifi_scan_results = std::move(networks);
    s.wifi_scanning = false;
    s.wifi_scan_done = true;
    s.wifi_scan_failed = false;
    wifi_form_refresh(s);
}

void wifi_form_set_ssid(WifiFormState& s, const std::string& text) {
    s.wifi_ssid_chosen = true;
    s.wifi_ssid = text;
    s.wifi_selected_ssid = text;
    wifi_form_refresh(s);
}

void wifi_form_select_network(WifiFormState& s, const std::string& name) {
    const int row = index_of(s.wifi_networks, name);
    if (row < 0) return;
    // Re-selecting the same network keeps the typed password; switching to another network clears
    // it. Names absent from the displayed list are ignored.
    if (s.wifi_ssid != name) s.wifi_password.clear();
    s.wifi_ssid_chosen = true;
    s.wifi_ssid = name;
    s.wifi_selected_ssid = name;
    wifi_form_scroll_to(s, row);
    wifi_form_refresh(s);
}

void wifi_form_scroll_to(WifiFormState& s, int row) {
    // A negative offset counts as 0. With offset 0, row 5 moves the offset to 3, showing rows 3 to
    // 5. With offset 2, row 1 moves it to 1.
    const int first = std::max(s.wifi_list_offset, 0);
    if (row < first)
        s.wifi_list_offset = row;
    else if (row >= first + kVisibleRows)
        s.wifi_list_offset = row - (kVisibleRows - 1);
}

void wifi_form_refresh(WifiFormState& s) {
    std::vector<std::string> list = s.wifi_scan_results;
    const bool current = s.wifi_net_connected && !s.wifi_current_ssid.empty();
    // The connected network is moved to the front, or added there if the scan missed it. For
    // example, scan [A, B, C] with B connected gives [B, A, C].
    if (current) {
        if (int i = index_of(list, s.wifi_current_ssid); i >= 0) list.erase(list.begin() + i);
        list.insert(list.begin(), s.wifi_current_ssid);
    }
    if (list != s.wifi_networks) {
        s.wifi_networks = list;
        ++s.networks_generation;
    }
    if (!s.wifi_ssid_chosen && s.wifi_net_connected) {
        if (int i = index_of(list, s.wifi_current_ssid); i >= 0 && !s.wifi_current_ssid.empty()) {
            const bool already = s.wifi_selected_ssid == s.wifi_current_ssid;
            s.wifi_ssid = s.wifi_current_ssid;
            s.wifi_selected_ssid = s.wifi_current_ssid;
            // The scroll happens only when the selection actually changes, so later refreshes
            // leave a user's scrolling alone.
            if (!already) wifi_form_scroll_to(s, i);
        }
    }
    // For example, 5 rows give a largest offset of 2; fewer than 3 rows give 0.
    const int max_offset = std::max(static_cast<int>(list.size()) - kVisibleRows, 0);
    s.wifi_list_offset = std::clamp(s.wifi_list_offset, 0, max_offset);
    // The flag is raised only after a completed scan, so typed names are not flagged while
    // scanning or after a failed scan.
    s.wifi_ssid_not_listed = s.wifi_scan_done && !s.wifi_ssid.empty() && index_of(list, s.wifi_ssid) < 0;
}

}  // namespace vurnal::wifi
