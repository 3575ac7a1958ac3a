#pragma once
// Finding older recorders attached as HID devices, and switching disk-mode
// recorders to HID.
#include "device/transport.h"
#include "device/ui_post.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace vurnal::device {

inline constexpr const char* kDiskLabelPrefix = "VURNAL Disk";
inline constexpr const char* kDiskSwitchText = "lqlnxsdn";

struct HidScanState {
    std::map<std::string, std::string> hid_paths;  // HID path -> recorder key
    std::set<std::string> hid_connected_keys;
};

struct HidEnvironment {
    std::shared_ptr<HidBackend> hid;
    std::shared_ptr<VolumeLister> volumes;
};

// Writes the switch text at the start of Readme.txt in the volume root.
Status switch_disk_to_hid(const std::string& root);

void hid_scan(HidScanState& state, const HidEnvironment& env, const UsbPoster& poster);

// An open device for the key, or nullptr.
std::unique_ptr<HidDevice> hid_open_by_mac(const HidScanState& state, HidBackend& hid, const std::string& key);

// Pending row of the empty template with the id and connection kind 1.
DeviceInfo hid_pending_row(const std::string& id);

}  // namespace vurnal::device
