// Discovery of known recorders on the local network: one probe per name.
#include "wifi/worker_context.h"

#include <cctype>
#include <future>
#include <set>

namespace vurnal::wifi {

namespace {

// A reachable recorder: its MAC and the address it answered at.
struct Probe {
    std::string mac;
    std::string address;
};

// Runs on the UI thread with each identified recorder: asks the update thread
// for one firmware check per MAC, then hands the identity to the sink.
void recorder_found_on_ui(WifiUiSink& sink, const std::shared_ptr<WifiShared>& shared,
                          const std::optional<Sender<update::UpdateCommand>>& update, const RecorderFound& found) {
    // The sink hears of the recorder first. A firmware check is sent only when the MAC is new to
    // firmware_checks, which handle_search_devices prunes to the latest search, so a recorder that
    // disappears and comes back is checked again.
    sink.apply_wifi_recorder_found(found);
    if (!update) return;
    bool first;
    {
        std::lock_guard lock(shared->firmware_checks.mutex);
        first = shared->firmware_checks.macs.insert(found.mac).second;
    }
    if (first) (void)update->send(update::CheckFirmware{found.mac, found.model_code, found.sw_version});
}

// Identifies the recorder at one address and hands its identity to the UI.
// The MAC a recorder name stands for: a name of twelve hexadecimal digits.
std::optional<std::string> mac_of_name(const std::string& name) {
    // The ".local" suffix is matched without regard to case and removed while the original case is
    // kept: "A1B2C3D4E5F6.local" gives "A1B2C3D4E5F6". Any other name gives none, and then no
    // identity check is made against the name.
    std::string n = name;
    auto low = n;
    for (auto& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (low.size() > 6 && low.ends_with(".local")) n.resize(n.size() - 6);
    if (n.size() != 12) return std::nullopt;
    for (char c : n)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return n;
}

net::Result<std::string> wifi_read_mac(const WorkerContext& cx, const std::string& address,
                                       const std::set<std::string>& known) {
    const std::string base = wifi_base_url(address);
    // System info is read before the id; either failure returns its error.
    auto info = wifi_get_systeminfo(cx.link, base);
    if (!info) return info.error();
    auto id = wifi_get_id(cx.link, base);
    if (!id) return id.error();
    RecorderFound found;
    found.mac = mac_from_recorder_id(id->id);
    // A recorder that answers under another recorder's name is not that recorder.
    if (auto expected = mac_of_name(address); expected && !same_mac(*expected, found.mac))
        return net::Error::other("answered as " + found.mac);
    found.model_code = discovery_model_code(info->hw_version);
    found.hw_version = info->hw_version;
    found.sw_version = info->sw_version;
    found.firmware_text = "1.0." + std::to_string(info->sw_version);
    // Only MACs missing from the known set are logged, so repeated searches stay quiet. The
    // identity is posted for every recorder, known or not.
    if (!known.contains(found.mac))
        cx.log()->info("WiFi: found {} {} at {} (hw={} sw={})", model_display_name(found.model_code), found.mac,
                       address, info->hw_version, info->sw_version);
    auto shared = cx.shared;
    auto update = cx.deps.update;
    (void)cx.post([shared, update, found](WifiUiSink& sink) { recorder_found_on_ui(sink, shared, update, found); });
    return found.mac;
}

std::optional<Probe> probe_wifi_host(const WorkerContext& cx, const std::string& name,
                                     const std::set<std::string>& known) {
    // Each probe checks the flag itself, so a probe that starts after an OTA became pending does
    // not contact its host.
    if (cx.shared->ota_pending) return std::nullopt;
    const std::string address = wifi_host_name(name);
    auto mac = wifi_read_mac(cx, address, known);
    if (!mac) {
        cx.log()->debug("WiFi SearchDevices: {} not reachable — {}", address, mac.error().text);
        return std::nullopt;
    }
    return Probe{*mac, address};
}

}  // namespace

void handle_search_devices(WorkerContext& cx, const SearchDevices& cmd) {
    if (cx.shared->ota_pending) {
        cx.log()->debug("WiFi: SearchDevices skipped (OTA pending)");
        return;
    }
    cx.log()->debug("WiFi: SearchDevices");
    if (cx.shared->ota_pending) {
        cx.log()->debug("WiFi: SearchDevices aborted (OTA pending)");
        return;
    }
    std::set<std::string> previous;
    {
        std::lock_guard lock(cx.shared->addresses.mutex);
        for (const auto& [mac, addr] : cx.shared->addresses.entries) previous.insert(mac);
    }

    // All probes start before the first is joined.
    std::vector<std::future<std::optional<Probe>>> probes;
    probes.reserve(cmd.names.size());
    for (const auto& name : cmd.names)
        probes.push_back(std::async(std::launch::async, [&cx, &previous, name] {
            return probe_wifi_host(cx, name, previous);
        }));
    // The map is keyed by MAC, so two names answering with the same MAC keep the later probe's
    // address in list order.
    std::map<std::string, std::string> found;
    for (auto& p : probes) {
        std::optional<Probe> r;
        try {
            r = p.get();
        } catch (const std::exception& e) {
            cx.log()->error("WiFi SearchDevices: probe failed: {}", e.what());
        }
        // A probe that threw counts as not found.
        if (r) found[r->mac] = r->address;
    }

    {
        std::lock_guard lock(cx.shared->firmware_checks.mutex);
        // MACs not found in this search leave the set, so they get a fresh firmware check when
        // they return.
        std::erase_if(cx.shared->firmware_checks.macs, [&](const std::string& m) { return !found.contains(m); });
    }
    std::set<std::string> now;
    for (const auto& [mac, addr] : found) now.insert(mac);
    const bool changed = now != previous;
    for (const auto& mac : previous)
        if (!found.contains(mac)) cx.log()->info("WiFi: lost {}", mac);
    {
        std::lock_guard lock(cx.shared->addresses.mutex);
        // The address table is replaced whole, which drops lost recorders.
        cx.shared->addresses.entries = found;
    }
    std::vector<std::string> macs(now.begin(), now.end());
    (void)cx.post([macs](WifiUiSink& sink) { sink.apply_wifi_discovery(macs); });
    if (!found.empty() && changed) cx.log()->info("WiFi SearchDevices: {} device(s) active", found.size());
}

void handle_read_mac(WorkerContext& cx, const ReadMac& cmd) {
    std::set<std::string> known;
    {
        std::lock_guard lock(cx.shared->addresses.mutex);
        for (const auto& [mac, addr] : cx.shared->addresses.entries) known.insert(mac);
    }
    auto address = wifi_host_name(cmd.address);
    auto mac = wifi_read_mac(cx, address, known);
    // A failure is only logged at debug level; on success the identity has already been posted by
    // wifi_read_mac.
    if (!mac) cx.log()->debug("WiFi ReadMac: {} not reachable — {}", address, mac.error().text);
}

}  // namespace vurnal::wifi
