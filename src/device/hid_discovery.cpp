/*
 * Finds older recorders over HID and keeps the UI's device list in step across repeated scans.
 * hid_scan first tells any recorder mounted as a disk to switch to HID by writing a Readme.txt,
 * then enumerates HID paths and forgets those that vanished. It posts placeholder rows, probes
 * each path for model and firmware, and gives new paths a unique key built from the model text.
 * HidScanState carries the path-to-key map and the set of connected keys from one scan to the
 * next, and the UI learns of changes through UsbPoster posts. hid_open_by_mac reopens a recorder
 * by its key, preferring the stored path.
 */
#include "device/hid_discovery.h"

#include "device/exchange.h"
#include "device/identity.h"
#include "device/usb_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace vurnal::device {

namespace {

// Model code 0 means model text other than M562 or M563; firmware_number -1 means the firmware
// read failed.
struct Probe {
    std::string path;
    std::string model_text;
    int32_t model_code = 0;
    int32_t firmware_number = -1;
    std::string firmware_text;
};

bool contains(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// Returns base when no path uses it, else the first free "base-2", "base-3" and so on; two M562
// recorders become "M562" and "M562-2".
std::string unique_key(const std::string& base, const std::map<std::string, std::string>& paths) {
    auto used = [&](const std::string& k) {
        return std::any_of(paths.begin(), paths.end(), [&](const auto& e) { return e.second == k; });
    };
    if (!used(base)) return base;
    for (int n = 2;; ++n)
        if (std::string k = base + "-" + std::to_string(n); !used(k)) return k;
}

}  // namespace

// Placeholder row shown until a recorder has been probed and keyed; usb_link_kind 1 is the HID
// link.
DeviceInfo hid_pending_row(const std::string& id) {
    DeviceInfo row;
    row.id = id;
    row.usb_link_kind = 1;
    row.placeholder = true;
    return row;
}

Status switch_disk_to_hid(const std::string& root) {
    std::string path = root;
    if (!path.empty() && path.back() != '/') path += '/';
    path += "Readme.txt";
    // The file is created if missing, and O_NOFOLLOW makes the open fail when the name is a
    // symbolic link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return err(std::strerror(errno));
    const size_t len = std::strlen(kDiskSwitchText);
    size_t done = 0;
    while (done < len) {
        // pwrite at explicit offsets resumes after a partial write; EINTR just retries the same
        // write.
        const ssize_t n = ::pwrite(fd, kDiskSwitchText + done, len - done, static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string e = std::strerror(errno);
            ::close(fd);
            return err(e);
        }
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0) return err(std::strerror(errno));
    return ok_status();
}

void hid_scan(HidScanState& state, const HidEnvironment& env, const UsbPoster& poster) {
    auto log = usb_log();
    // 1. Disk-mode recorders.
    std::vector<std::string> disks;
    if (env.volumes) {
        for (const Volume& v : env.volumes->volumes()) {
            if (v.label.rfind(kDiskLabelPrefix, 0) != 0) continue;
            log->debug("Found VURNAL Disk: {}", v.root);
            disks.push_back(v.root);
        }
    }
    for (const std::string& root : disks)
        if (auto r = switch_disk_to_hid(root); !r.ok()) log->error("Błąd przełączania urządzenia w tryb HID: {}", r.error());

    // 2-3. HID recorders.
    if (auto r = env.hid->init(); !r.ok()) {
        log->error("[hid_scan] could not initialise the HID library: {}", r.error());
        // Without the HID library the scan ends here, leaving the state and the UI rows untouched.
        return;
    }
    const std::vector<std::string> paths = env.hid->enumerate(kHidVendorId, kHidProductId);

    // 4. Vanished recorders.
    std::set<std::string> noted;
    // Keys are noted before paths are dropped, so a key is reported lost only when no remaining
    // path maps to it.
    for (const auto& [p, k] : state.hid_paths) noted.insert(k);
    std::erase_if(state.hid_paths, [&](const auto& e) { return !contains(paths, e.first); });
    for (const std::string& k : noted) {
        const bool held = std::any_of(state.hid_paths.begin(), state.hid_paths.end(), [&](const auto& e) { return e.second == k; });
        if (!held) log->info("Lost connection with: {}", k);
    }

    // 5. First pending post.
    std::vector<DeviceInfo> pending;
    for (const auto& root : disks) pending.push_back(hid_pending_row("diskmode:" + root));
    for (const auto& p : paths)
        if (!state.hid_paths.count(p)) pending.push_back(hid_pending_row(p));
    // The first post lists disk-mode roots and every unkeyed path before any probing takes time.
    poster.post([rows = pending](UsbUiSink& s) { s.post_pending_rows(rows); });

    // 6. Probe every attached recorder.
    std::vector<Probe> probes;
    for (const auto& p : paths) {
        auto dev = env.hid->open_path(p);
        if (!dev.ok()) {
            log->info("[hid_scan] open_device failed: {}", dev.error());
            continue;
        }
        sleep_for(usb_timings().hid_probe_settle);
        const UsbTransport t = UsbTransport::hid(**dev);
        hid_drain_input(**dev, 65);
        auto model = read_mac(t);
        // A path whose MAC read fails gets no key this scan and stays pending.
        if (!model) {
            log->info("[hid_scan] read_mac=None, path={}", p);
            continue;
        }
        // The model code follows from the model text; unknown texts get 0.
        Probe probe{p, *model, *model == "M562" ? 562 : *model == "M563" ? 563 : 0, -1, ""};
        if (auto fw = get_firmware_version(t)) {
            probe.firmware_number = fw->number;
            probe.firmware_text = fw->text;
        }
        probes.push_back(std::move(probe));
    }

    // 7. New recorders get their keys.
    for (const Probe& pr : probes) {
        if (state.hid_paths.count(pr.path)) continue;
        // Keys are handed out in probe order, so of two new M563 recorders the first probed gets
        // "M563".
        const std::string key = unique_key(pr.model_text, state.hid_paths);
        log->info("[hid_scan] new device: path={} pseudo_mac={} fw={}", pr.path, key, pr.firmware_text);
        state.hid_paths[pr.path] = key;
    }

    // 8. Second pending post.
    std::erase_if(pending, [&](const DeviceInfo& r) { return state.hid_paths.count(r.id) > 0; });
    poster.post([rows = pending](UsbUiSink& s) { s.post_pending_rows(rows); });

    // 9-10. Current, announced and gone keys.
    std::vector<std::string> current;
    std::vector<const Probe*> announce;
    for (const Probe& pr : probes) {
        // Step 7 gave every probed path a key, so this lookup finds an existing entry.
        const std::string& key = state.hid_paths[pr.path];
        current.push_back(key);
        // Only keys not connected after the previous scan are announced.
        if (!state.hid_connected_keys.count(key)) announce.push_back(&pr);
    }
    std::vector<std::string> gone;
    for (const auto& k : state.hid_connected_keys)
        if (!contains(current, k)) gone.push_back(k);
    // Paths whose key was connected last scan but was not probed now are forgotten, so a later
    // scan keys them afresh.
    std::erase_if(state.hid_paths, [&](const auto& e) { return contains(gone, e.second); });

    // 11. New recorders reach the device list through the database, then get their firmware.
    for (const Probe* pr : announce) {
        const std::string key = state.hid_paths[pr->path];
        // announce_device is posted before the row that carries the firmware.
        poster.post([key, code = pr->model_code](UsbUiSink& s) { s.announce_device(key, code, 1); });
        poster.post([key, code = pr->model_code, fw = pr->firmware_number, text = pr->firmware_text](UsbUiSink& s) {
            s.post_hid_device_row(key, code, 1, fw, text);
        });
    }
    // 12-13.
    poster.post([current, gone](UsbUiSink& s) { s.post_connection_flags(current, gone); });
    // The connected set becomes exactly this scan's probed keys.
    state.hid_connected_keys = std::set<std::string>(current.begin(), current.end());
}

std::unique_ptr<HidDevice> hid_open_by_mac(const HidScanState& state, HidBackend& hid, const std::string& key) {
    if (!hid.init().ok()) return nullptr;
    std::optional<std::string> known;
    for (const auto& [p, k] : state.hid_paths)
        if (k == key) {
            known = p;
            break;
        }
    for (const auto& p : hid.enumerate(kHidVendorId, kHidProductId)) {
        auto dev = hid.open_path(p);
        if (!dev.ok()) {
            usb_log()->info("[hid_open_by_mac] open failed: {}", dev.error());
            continue;
        }
        sleep_for(usb_timings().hid_open_settle);
        // With a stored path only that path can match, without a MAC read; otherwise each opened
        // path is matched by read_mac against the key.
        const bool match = known ? p == *known : read_mac(UsbTransport::hid(**dev)) == key;
        if (match) return std::move(*dev);
    }
    // Reached when HID init succeeded but no path matched; a failed init also gives nullptr.
    return nullptr;
}

}  // namespace vurnal::device
