// Recorder Wi-Fi network setup: scan, status and a new network.
#include "wifi/network_setup.h"

#include "wifi/worker_context.h"

#include <algorithm>
#include <condition_variable>
#include <set>

namespace vurnal::wifi {

// Repeats are dropped before sorting, so a repeated name keeps the first entry's signal even when
// a later one is stronger, and stable_sort keeps scan order among equal signals. E.g. [a -70, b
// -50, a -40, "" -10] keeps a -70 and b -50 and returns [b, a].
std::vector<std::string> clean_scan_networks(const std::vector<WifiScanNetwork>& networks) {
    std::vector<WifiScanNetwork> kept;
    std::set<std::string> seen;
    for (const auto& n : networks)
        if (!n.ssid.empty() && seen.insert(n.ssid).second) kept.push_back(n);
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.rssi > b.rssi; });
    std::vector<std::string> out;
    for (auto& n : kept) out.push_back(std::move(n.ssid));
    return out;
}

namespace {

// Reads the Wi-Fi status once and posts either the connection state with the network name, or a
// missing-status notice when the read fails, so the form gets an answer either way.
void wifi_report_status(WorkerContext& cx, const std::string& address) {
    auto status = wifi_get_wifistatus(cx.link, wifi_base_url(address));
    if (!status) {
        cx.log()->error("WiFi WifiStatus error for {}: {}", address, status.error().text);
        (void)cx.post([](WifiUiSink& s) { s.apply_wifi_status_missing(); });
        return;
    }
    (void)cx.post([st = *status](WifiUiSink& s) { s.apply_wifi_status(st.net_connected, st.ssid); });
}

}  // namespace

void handle_wifi_status(WorkerContext& cx, const WifiStatus& cmd) {
    const std::string identity = resolve_wifi_identity(cx.shared->addresses, cmd.address);
    // A status request that arrives after the popup has closed is dropped before any network call.
    if (!cx.shared->popup_open) {
        cx.log()->debug("WiFi: WifiStatus for {} pominięte — popup już zamknięty", identity);
        return;
    }
    cx.log()->info("WiFi: WifiStatus for {}", identity);
    wifi_report_status(cx, cmd.address);
}

void handle_scan_wifi_networks(WorkerContext& cx, const ScanWifiNetworks& cmd) {
    const std::string identity = resolve_wifi_identity(cx.shared->addresses, cmd.address);
    if (!cx.shared->popup_open) {
        cx.log()->debug("WiFi: ScanWifiNetworks for {} pominięte — popup już zamknięty", identity);
        return;
    }
    cx.log()->info("WiFi: ScanWifiNetworks for {}", identity);
    const std::string base = wifi_base_url(cmd.address);
    // Stays empty when the scan request fails, so the UI receives nullopt and a failed scan is
    // told apart from one that found no names.
    std::optional<std::vector<std::string>> networks;
    auto scan = cx.link.get<WifiScanResponse>(base, "/api/wifiscan", "wifiscan", cx.link.timeouts().wifiscan);
    if (!scan)
        cx.log()->error("WiFi ScanNetworks error for {}: {}", cmd.address, scan.error().text);
    else
        networks = clean_scan_networks(scan->networks);
    cx.log()->debug("WiFi scan success: {}", networks ? "true" : "false");
    std::optional<WifiStatusResponse> status;
    // The status read after the scan is best effort: its failure is not logged and only leaves
    // status empty, while the scan result is still posted.
    if (auto st = wifi_get_wifistatus(cx.link, base)) status = *st;
    (void)cx.post([identity, networks, status](WifiUiSink& s) { s.apply_wifi_scan_result(identity, networks, status); });
}

void handle_set_wifi_network(WorkerContext& cx, const SetWifiNetwork& cmd) {
    cx.log()->info("WiFi: SetWifiNetwork for {}", cmd.address);
    auto r = cx.link.post<StatusResponse>(wifi_base_url(cmd.address), "/wifidata",
                                          wifi_data_body(cmd.ssid, cmd.password), "wifidata", cx.link.timeouts().normal);
    // Maps the outcome to one code for the UI: no usable answer, an answer whose status is not
    // "ok", or saved.
    std::string code;
    if (!r) {
        cx.log()->error("WiFi SetWifiNetwork error for {}: {}", cmd.address, r.error().text);
        code = "ERR_NO_RESPONSE";
    } else if (r->status != "ok") {
        cx.log()->error("WiFi SetWifiNetwork error for {}: rejected, status={}", cmd.address, r->status);
        code = "INVALID_WIFI";
    } else {
        cx.log()->info("WiFi SetWifiNetwork OK for {}", cmd.address);
        code = "OK_WIFI_DATA_SAVED";
    }
    const std::string identity = resolve_wifi_identity(cx.shared->addresses, cmd.address);
    (void)cx.post([identity, code](WifiUiSink& s) { s.apply_wifi_save_result(identity, code); });
    wifi_report_status(cx, cmd.address);

    // Three later status reads while the recorder joins the new network.
    for (auto delay : cx.delays.status_delays) {
        auto done = std::make_shared<std::atomic<bool>>(false);
        // Each thread waits on a private condition variable whose predicate is always false, so
        // wait_for ends only on timeout or a stop request; stop_requested then tells the two apart
        // and a stopped thread sends nothing. The worker is held through a weak pointer, so
        // nothing is sent once it is gone.
        std::jthread t([self = cx.self, address = cmd.address, delay, done](std::stop_token stop) {
            std::mutex m;
            std::condition_variable_any cv;
            std::unique_lock lock(m);
            if (!cv.wait_for(lock, stop, delay, [] { return false; }) && !stop.stop_requested()) {
                if (auto sender = self.lock()) (void)sender->send(WifiStatus{address});
            }
            *done = true;
        });
        // The jthread moves into cx.delayed; destroying a jthread requests stop and joins, which
        // ends the wait above at once. done is set when the thread body ends, whether it sent a
        // request or not.
        cx.delayed.push_back({done, std::move(t)});
    }
}

void handle_read_last_rfid(WorkerContext& cx, const ReadLastRfid& cmd) {
    // The body carries a card number: no debug record of it.
    auto body = cx.link.exchange(net::get_request(wifi_base_url(cmd.address) + "/api/lastrfid",
                                                  cx.link.timeouts().normal),
                                 {});
    if (!body) {
        cx.log()->error("WiFi ReadLastRfid error for {}: {}", cmd.address, body.error().text);
        return;
    }
    auto r = read_record<LastRfidResponse>(*body);
    if (!r) {
        cx.log()->error("WiFi ReadLastRfid error for {}: lastrfid JSON parse error: {}", cmd.address, r.error().text);
        return;
    }
    // Uppercased before the zero check and the post, e.g. "00a1f3" is posted as "00A1F3".
    std::string card = r->last_rfid;
    for (auto& c : card) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (card.find_first_not_of('0') == std::string::npos) return;  // empty or only zeros: no card
    (void)cx.post([mac = cmd.mac, card](WifiUiSink& s) { s.apply_new_card(mac, card); });
}

}  // namespace vurnal::wifi
