#pragma once
// Recorder rows and card/worker lists as the UI thread keeps them: naming,
// look-ups, ordering, summary flags and selection. Plain data in, plain data
// out; the models of the window are filled from the results.
#include "device/device_info.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vurnal::app {

using device::DeviceInfo;

// Firmware-update stage of a row, on the fields the row record holds it in.
struct FirmwareStage {
    static bool downloading(const DeviceInfo& d) { return d.downloading; }
    static bool writing(const DeviceInfo& d) { return d.writing; }
    static bool rebooting(const DeviceInfo& d) { return d.restarting; }
    static bool version_checking(const DeviceInfo& d) { return d.checking_update; }
    static bool version_known(const DeviceInfo& d) { return d.update_confirmed; }
    static int32_t reboot_progress(const DeviceInfo& d) { return d.firmware_update_progress; }
};

std::string model_display_name(int32_t model, int32_t variant);
std::string device_label_for_mac(const std::vector<DeviceInfo>& rows, std::string_view mac);
int32_t device_model_for_mac(const std::vector<DeviceInfo>& rows, std::string_view mac, int32_t last_device_model);
// 1 (older recorder over HID) or 2 (current recorder over USB) for the first
// USB-attached row of the MAC; nullopt otherwise.
std::optional<int32_t> device_row_by_mac(const std::vector<DeviceInfo>& rows, std::string_view mac);
std::vector<std::string> collect_device_macs(const std::vector<DeviceInfo>& rows);

// Connected rows first, newest connection first, otherwise stable; returns the
// number of connected rows.
int32_t sort_device_rows(std::vector<DeviceInfo>& rows);

struct DeviceFlags {
    bool version_check_pending = false;
    bool update_running = false;
    bool operator==(const DeviceFlags&) const = default;
};
DeviceFlags device_flags(const std::vector<DeviceInfo>& rows);

struct FirmwarePanel {
    std::string panel_mac;
    int32_t download_progress = 0;
    int32_t write_progress = 0;
    int32_t reboot_progress = 0;
    std::string current_version_str;
};
// Copies the row's progress (and known version) into the panel showing its MAC.
void show_device_details(const std::vector<DeviceInfo>& rows, std::string_view mac, FirmwarePanel& panel);

enum class FirmwareReset { Check, Upload };
// Firmware changes waiting for their recorder's row: (MAC, values).
using PendingDeviceInfos = std::vector<std::pair<std::string, DeviceInfo>>;
// Resets a recorder's firmware-update state before a new upload; before a new
// check from the update service the download stage too.
void reset_firmware_state(DeviceInfo& row, FirmwareReset form);

struct TagRow {
    std::string token;
    std::string worker;  // empty for an unassigned card
};
struct ListSelection {
    int32_t current_tag_row = -1;
    int32_t current_worker_row = -1;
};
// Selects the card's row and its worker's row when the card is shown.
void refresh_tag_rows(const std::vector<TagRow>& tag_rows, const std::vector<std::string>& worker_names,
                      std::string_view token, ListSelection& selection);
// True when the card is unknown; a known card is selected as above.
bool find_text_index(const std::vector<TagRow>& all_tag_rows, const std::vector<TagRow>& tag_rows,
                     const std::vector<std::string>& worker_names, std::string_view token,
                     ListSelection& selection);

}  // namespace vurnal::app
