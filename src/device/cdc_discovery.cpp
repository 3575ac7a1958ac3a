/*
 * Finds recorders on USB serial ports and ties each one to a stable key across repeated calls of
 * cdc_scan. Each pass compares the listed ports with those recorded in CdcScanState and probes new
 * ports for model, firmware and MAC. A recorder is keyed by its MAC or, if it has none, by a
 * model-based pseudo key. Entries in ota_return_watch let a recorder returning after a firmware
 * update keep its old key, or have its pseudo key merged into its MAC in the database. Results
 * reach the UI through UsbPoster, and the announced keys, miss counts and open ports carry over
 * from pass to pass.
 */
#include "device/cdc_discovery.h"

#include "device/frames.h"
#include "device/identity.h"
#include "device/usb_log.h"
#include "device/wifi_usb.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace vurnal::device {

namespace {

// One recorder of this pass; those identified in earlier passes carry zero model and firmware.
struct FoundRecorder {
    std::string port;
    std::string key;
    int32_t model_code = 0;
    int32_t firmware_number = 0;
    std::string firmware_text;
};

// GoOn lets the probed port be keyed; Leave skips it, so it is probed again next pass.
enum class Verdict { GoOn, Leave };

bool contains(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

int64_t age_seconds(const OtaWatchEntry& e, SteadyTime now) {
    // Clamped at zero, so an entry stamped after now counts as brand new.
    return std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(now - e.made).count());
}

bool matching(const OtaWatchEntry& e, SteadyTime now, int32_t model_code, int32_t version) {
    const int64_t age = age_seconds(e, now);
    // The model must equal the entry's and be one of the three listed codes, and the age must lie
    // between 5 and 89 seconds inclusive. An entry made 4 s or 90 s before the read never matches.
    // With version_check zero the firmware version is not compared.
    const bool model_ok = e.model_code == model_code && (model_code == 562 || model_code == 563 || model_code == 572);
    return age >= 5 && age <= 89 && model_ok && (e.version_check == 0 || e.expected_version == version);
}

struct Probed {
    std::optional<std::string> mac;
    int32_t model_code = 0;
    std::optional<int32_t> firmware_number;
    std::string firmware_text;
    int32_t version = 0;
    SteadyTime read_at{};
};

}  // namespace

// Row shown for a candidate port that has no key yet; its id is the port name.
DeviceInfo cdc_placeholder_row(const std::string& port) {
    DeviceInfo row;
    row.id = port;
    row.usb_link_kind = 2;
    row.time_sync_mode = -1;
    row.sd_status = -1;
    row.placeholder = true;
    return row;
}

bool is_pseudo_identity(const std::string& key) {
    // Accepts a listed model base alone or followed by a dash and digits. M562W and M562W-2 pass;
    // M562W-, M562W-2a and any other base fail.
    const auto dash = key.find('-');
    const std::string base = key.substr(0, dash);
    if (base != "M562W" && base != "M563W" && base != "M572W") return false;
    if (dash == std::string::npos) return true;
    const std::string rest = key.substr(dash + 1);
    return !rest.empty() && std::all_of(rest.begin(), rest.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

bool is_valid_mac_key(const std::string& key) {
    // Needs exactly six hex pairs with a colon at every third position, in either letter case.
    if (key.size() != 17) return false;
    for (size_t i = 0; i < 17; ++i) {
        const unsigned char c = static_cast<unsigned char>(key[i]);
        if (i % 3 == 2 ? c != ':' : !std::isxdigit(c)) return false;
    }
    std::string upper = key;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The two uniform addresses checked here are refused even when well formed.
    return upper != "00:00:00:00:00:00" && upper != "FF:FF:FF:FF:FF:FF";
}

namespace {

// Identity rules for a recorder that reported a MAC.
Verdict reconcile_with_mac(CdcScanState& st, const CdcEnvironment& env, const UsbPoster& poster, const std::string& port,
                           const std::string& mac, const Probed& p, std::set<std::string>& merged_now) {
    // A watch entry under this MAC decides alone. A match consumes it and posts the new firmware;
    // a mismatch leaves the port unkeyed for now.
    if (auto it = st.ota_return_watch.find(mac); it != st.ota_return_watch.end()) {
        if (!matching(it->second, p.read_at, p.model_code, p.version)) return Verdict::Leave;
        st.ota_return_watch.erase(it);
        poster.post([mac, fw = p.firmware_number.value_or(0), text = p.firmware_text](UsbUiSink& s) {
            s.update_firmware_info(mac, fw, text);
        });
        return Verdict::GoOn;
    }
    std::vector<std::string> on_port;
    for (const auto& [k, e] : st.ota_return_watch)
        if (e.port == port) on_port.push_back(k);
    if (on_port.empty()) return Verdict::GoOn;
    // With several entries on the port it cannot tell which recorder came back, so it waits.
    if (on_port.size() > 1) return Verdict::Leave;
    const std::string old_key = on_port.front();
    if (!is_pseudo_identity(old_key)) return Verdict::Leave;
    if (!matching(st.ota_return_watch[old_key], p.read_at, p.model_code, p.version)) return Verdict::Leave;
    // The database merges the old pseudo key into the MAC. Without a database this counts as a
    // failure and the recorder is left unkeyed.
    Status sent = env.db ? env.db->merge_usb_ota_identity(old_key, mac, p.model_code, p.firmware_number.value_or(0),
                                                          p.firmware_text)
                         : Status(err("no database"));
    if (!sent.ok()) {
        usb_log()->error("Nie można uzgodnić tożsamości po USB OTA: {} -> {}", old_key, mac);
        return Verdict::Leave;
    }
    // On success the old key is dropped from every state map and kept in merged_old_keys, so
    // new_pseudo_key never reuses it. The MAC goes into merged_now, which later skips its firmware
    // post.
    st.ota_return_watch.erase(old_key);
    st.announced_keys.erase(old_key);
    st.pseudo_miss_counts.erase(old_key);
    st.merged_old_keys.insert(old_key);
    merged_now.insert(mac);
    return Verdict::GoOn;
}

// Identity rules for a recorder without a MAC: the key it had before an update, if any.
std::optional<std::string> returning_pseudo_key(CdcScanState& st, const UsbPoster& poster, const std::string& port,
                                                const Probed& p, bool& leave) {
    leave = false;
    for (auto it = st.ota_return_watch.begin(); it != st.ota_return_watch.end(); ++it) {
        // Only entries on this same port whose key has no colon, so not MACs, are considered. The
        // first one in map order decides, and a mismatch sets leave.
        if (it->first.find(':') != std::string::npos || it->second.port != port) continue;
        if (!matching(it->second, p.read_at, p.model_code, p.version)) {
            leave = true;
            return std::nullopt;
        }
        std::string key = it->first;
        st.ota_return_watch.erase(it);
        poster.post([key, fw = p.firmware_number.value_or(0), text = p.firmware_text](UsbUiSink& s) {
            s.update_firmware_info(key, fw, text);
        });
        return key;
    }
    return std::nullopt;
}

// Gives the model's base name, or base-2, base-3 and so on. If base and base-2 are taken by a port
// or a merged key, the result is base-3.
std::string new_pseudo_key(const CdcScanState& st, int32_t model_code) {
    const std::string base = model_display_name_w(model_code);
    auto used = [&](const std::string& k) {
        if (st.merged_old_keys.count(k)) return true;
        return std::any_of(st.cdc_port_keys.begin(), st.cdc_port_keys.end(), [&](const auto& e) { return e.second == k; });
    };
    if (!used(base)) return base;
    for (int n = 2;; ++n)
        if (std::string k = base + "-" + std::to_string(n); !used(k)) return k;
}

// Settings of a newly announced recorder: alias to the database, stored network to the panel.
void sync_settings(CdcScanState& st, const CdcEnvironment& env, const UsbPoster& poster, const FoundRecorder& r,
                   const std::set<std::string>& merged_now) {
    // Recorders with firmware numbers below 4 are not asked for settings.
    if (r.firmware_number < 4) return;
    std::optional<std::string> port_name;
    for (const auto& [p, k] : st.cdc_port_keys)
        if (k == r.key) {
            port_name = p;
            break;
        }
    // Takes the open port out of the map while op runs and puts it back afterwards. It returns a
    // default value (empty or false) when the recorder has no open port.
    auto with_port = [&](auto&& op) {
        using R = decltype(op(std::declval<const UsbTransport&>()));
        if (!port_name) return R{};
        auto it = st.cdc_open_ports.find(*port_name);
        if (it == st.cdc_open_ports.end() || !it->second) return R{};
        std::unique_ptr<SerialPort> port = std::move(it->second);
        st.cdc_open_ports.erase(it);
        R out = op(UsbTransport::cdc(*port));
        st.cdc_open_ports[*port_name] = std::move(port);
        return out;
    };
    std::optional<std::string> alias = with_port([](const UsbTransport& t) { return read_alias_usb(t); });
    // An empty alias from the recorder never replaces one the user gave in the program.
    if (alias && alias->empty()) alias.reset();
    if (merged_now.count(r.key) && alias && alias->empty()) alias.reset();
    std::optional<StoredNetwork> network = with_port([](const UsbTransport& t) { return read_wifi_data_usb(t); });
    const bool status = with_port([](const UsbTransport& t) {
        // When wifi_status reports true the device password is cleared; the result is not used
        // further.
        if (!wifi_status(t)) return false;
        clear_device_password_usb(t);
        return true;
    });
    (void)status;
    // Nothing is sent when neither an alias nor a network was read.
    if (alias || network) poster.apply_recorder_sync(env.db, r.key, network, alias);
}

}  // namespace

void cdc_scan(CdcScanState& st, const CdcEnvironment& env, const UsbPoster& poster) {
    auto log = usb_log();
    // 1. Candidates.
    const std::vector<std::string> candidates = env.serial->recorder_ports();

    // 2. Vanished ports.
    std::vector<std::string> noted;
    // Ports are noted before pruning so the lost ones can be logged afterwards.
    for (const auto& [p, k] : st.cdc_port_keys) noted.push_back(p);
    // A port no longer listed loses its key and its open handle, which closes it.
    std::erase_if(st.cdc_port_keys, [&](const auto& e) { return !contains(candidates, e.first); });
    std::erase_if(st.cdc_open_ports, [&](const auto& e) { return !contains(candidates, e.first); });
    for (const auto& p : noted)
        if (!st.cdc_port_keys.count(p)) log->info("Lost connection with: {}", p);

    // 3. First pending post.
    std::vector<DeviceInfo> pending;
    for (const auto& p : candidates)
        if (!st.cdc_port_keys.count(p)) pending.push_back(cdc_placeholder_row(p));
    // Placeholders go out before probing, which sleeps for each port, so the UI shows candidates
    // early.
    poster.post([rows = pending](UsbUiSink& s) { s.post_cdc_pending_rows(rows); });

    // 4. Probe the ports not yet identified.
    std::vector<FoundRecorder> found;
    std::set<std::string> merged_now;
    const auto now0 = std::chrono::steady_clock::now();
    for (const auto& port_name : candidates) {
        // Ports already open were identified in an earlier pass and are not probed again.
        if (st.cdc_open_ports.count(port_name)) continue;
        // A port whose watch entry is less than 5 s old is not touched yet, matching the lower age
        // bound in matching.
        const bool held_off = std::any_of(st.ota_return_watch.begin(), st.ota_return_watch.end(), [&](const auto& e) {
            return e.second.port == port_name && now0 - e.second.made < std::chrono::seconds(5);
        });
        if (held_off) continue;
        auto opened = env.serial->open(port_name);
        if (!opened.ok()) {
            log->debug("Failed to open port: {}", opened.error());
            log->info("[cdc_scan] open_port failed: {}", port_name);
            continue;
        }
        std::unique_ptr<SerialPort> port = std::move(*opened);
        // A settle delay after opening, before the first request.
        sleep_for(usb_timings().cdc_probe_settle);
        const UsbTransport t = UsbTransport::cdc(*port);
        Probed p;
        auto mf = get_model_and_firmware(t);
        p.mac = read_mac(t);
        p.read_at = std::chrono::steady_clock::now();
        bool alias_complete = true;
        if (mf) {
            p.model_code = mf->model_code.value_or(0);
            p.firmware_number = mf->firmware_number;
            p.firmware_text = firmware_text(mf->firmware_number);
            p.version = version_number(mf->firmware_number);
            // From version 5 on, the answer counts as complete only with a nonzero model and a
            // readable alias.
            if (p.version >= 5) alias_complete = p.model_code != 0 && read_alias_usb(t).has_value();
        }
        std::string key;
        if (p.mac) {
            if (p.model_code == 0 || !alias_complete) {
                log->info("[cdc_scan] MAC ok ale model/firmware/alias niekompletne, port={} — czekam na pełną odpowiedź",
                          port_name);
                // The port goes out of scope here and closes; it is probed afresh next pass.
                continue;
            }
            log->info("[cdc_scan] found port={} mac={} model={} fw={}", port_name, *p.mac, p.model_code, p.firmware_text);
            // A malformed MAC skips the port; it does not fall back to a pseudo key.
            if (!is_valid_mac_key(*p.mac)) continue;
            if (reconcile_with_mac(st, env, poster, port_name, *p.mac, p, merged_now) == Verdict::Leave) continue;
            key = *p.mac;
        } else {
            if (p.model_code == 0 || !alias_complete) {
                log->info("[cdc_scan] model/firmware/alias niekompletne (bez MAC-a), port={} — czekam na pełną odpowiedź",
                          port_name);
                continue;
            }
            bool leave = false;
            auto back = returning_pseudo_key(st, poster, port_name, p, leave);
            if (leave) continue;
            // A pseudo key from a matching watch entry is reused; otherwise a new unused one is
            // made.
            key = back ? *back : new_pseudo_key(st, p.model_code);
            log->info("[cdc_scan] found port={} (bez MAC-a) pseudo={} model={} fw={}", port_name, key, p.model_code,
                      p.firmware_text);
        }
        st.cdc_port_keys[port_name] = key;
        st.cdc_open_ports[port_name] = std::move(port);
        found.push_back({port_name, key, p.model_code, p.firmware_number.value_or(0), p.firmware_text});
    }

    // 5. Second pending post.
    std::erase_if(pending, [&](const DeviceInfo& r) { return st.cdc_port_keys.count(r.id) > 0; });
    // Ports keyed in this pass are dropped, so the second list holds only ports still
    // unidentified.
    poster.post([rows = pending](UsbUiSink& s) { s.post_cdc_pending_rows(rows); });

    // 6. Recorders identified in earlier passes.
    for (const auto& [p, k] : st.cdc_port_keys) {
        const std::string& port_name = p;  // clang 14 cannot capture a structured binding
        const bool listed =
            std::any_of(found.begin(), found.end(), [&](const FoundRecorder& f) { return f.port == port_name; });
        // Recorders keyed earlier are added with zero model and firmware so that they count as
        // present. With model 0, firmware_post does not ask for a firmware check.
        if (!listed) found.push_back({p, k, 0, 0, ""});
    }

    // 7. Sets of the pass.
    std::vector<std::string> present;
    std::vector<const FoundRecorder*> fresh, returning;
    for (const auto& f : found) {
        present.push_back(f.key);
        // fresh holds keys not yet announced. returning holds short, non-MAC keys that are still
        // announced but have a miss count, meaning they are back after missing one or two passes.
        if (!st.announced_keys.count(f.key)) fresh.push_back(&f);
        else if (f.key.size() <= 8 && st.pseudo_miss_counts.count(f.key)) returning.push_back(&f);
    }
    std::vector<std::string> lost;
    for (const auto& k : st.announced_keys)
        if (!contains(present, k)) lost.push_back(k);

    // 8. Lost keys leave the port map.
    std::erase_if(st.cdc_port_keys, [&](const auto& e) { return contains(lost, e.second); });
    // Open ports whose key was lost are dropped from the map, which closes them.
    std::erase_if(st.cdc_open_ports, [&](const auto& e) { return !st.cdc_port_keys.count(e.first); });

    // 9-10. Announce, post firmware, ask for available firmware.
    for (const FoundRecorder* f : fresh)
        poster.post([key = f->key, code = f->model_code](UsbUiSink& s) { s.announce_device(key, code, 2); });
    auto firmware_post = [&](const FoundRecorder* f) {
        // Keys merged from a pseudo key in this pass get no firmware post here.
        if (!merged_now.count(f->key))
            poster.post([key = f->key, fw = f->firmware_number, text = f->firmware_text](UsbUiSink& s) {
                s.update_firmware_info(key, fw, text);
            });
        // The firmware check runs only when an update service exists and the model code is at
        // least 1.
        if (env.update && f->model_code >= 1) (void)env.update->check_device_firmware(f->key, f->model_code, f->firmware_number);
    };
    for (const FoundRecorder* f : fresh) firmware_post(f);
    for (const FoundRecorder* f : returning) firmware_post(f);

    // 11.
    poster.post([present, lost](UsbUiSink& s) { s.post_connection_flags(present, lost); });

    // 12-13. Recorders without a MAC get three passes before their unused entry goes.
    std::set<std::string> next(present.begin(), present.end());
    for (const auto& k : lost) {
        // Keys longer than 8 characters, such as MACs, simply leave the announced set when lost.
        if (k.size() > 8) continue;
        // Example: a pseudo key missing in passes 1 and 2 gets counts 1 and 2 and stays announced,
        // so it is not announced again if it returns. At pass 3 it is dropped, and the database is
        // asked to delete it if unused.
        const int count = ++st.pseudo_miss_counts[k];
        if (count < 3) {
            next.insert(k);
            continue;
        }
        st.pseudo_miss_counts.erase(k);
        Status sent = env.db ? env.db->delete_device_if_unused(k) : Status(err("no database"));
        if (!sent.ok()) log->error("Błąd wysyłania DeleteDeviceIfUnused dla {} (bez MAC-a): {}", k, sent.error());
    }
    // A pseudo key that is present again has its miss count reset.
    for (const auto& k : present)
        if (k.size() <= 8) st.pseudo_miss_counts.erase(k);
    // announced_keys becomes this pass's present keys plus the pseudo keys still under three
    // misses.
    st.announced_keys = std::move(next);

    // 14. Settings of the new recorders.
    for (const FoundRecorder* f : fresh) sync_settings(st, env, poster, *f, merged_now);
}

}  // namespace vurnal::device
