/*
 * Keeps firmware knowledge and USB connection state on the device rows held in DeviceRows.
 * update_firmware_info writes firmware to a row when it exists; otherwise it parks the values in
 * firmware_info_queue, one entry per key. Keys in retired_row_keys are never written again.
 * apply_connection_flags turns USB connection changes into flags and order numbers and reports
 * whether anything changed.
 */
#include "device/device_rows.h"

#include "device/usb_log.h"

#include <algorithm>

namespace vurnal::device {

namespace {

// Records a confirmed firmware version. The update counts as finished: progress is 100, the
// restart stage and any pending offer are cleared, and the error or state text is emptied.
void apply_firmware(DeviceInfo& row, int32_t number, const std::string& text) {
    row.current_version_str = text;
    row.firmware_number = number;
    row.firmware_update_text.clear();
    row.firmware_update_progress = 100;
    row.restarting = false;
    row.update_available = false;
    row.update_confirmed = true;
}

}  // namespace

bool update_firmware_info(DeviceRows& m, const std::string& key, int32_t number, const std::string& text) {
    // A key retired by retire_row_key is neither applied nor queued.
    if (m.retired_row_keys.count(key)) return false;
    auto it = std::find_if(m.rows.begin(), m.rows.end(), [&](const DeviceInfo& r) { return r.id == key; });
    if (it != m.rows.end()) {
        usb_log()->debug("update_firmware_info({}): wiersz znaleziony bezpośrednio, current_version_str {} -> {}", key,
                         it->current_version_str, text);
        apply_firmware(*it, number, text);
        return true;
    }
    usb_log()->debug("update_firmware_info({}): BRAK wiersza w DeviceInfos — trafia do kolejki oczekujących", key);
    // A queued entry for the key is taken out and updated rather than added a second time, so each
    // key has at most one entry. The entry then moves to the end of the queue.
    DeviceInfo row;
    auto q = std::find_if(m.firmware_info_queue.begin(), m.firmware_info_queue.end(),
                          [&](const auto& e) { return e.first == key; });
    if (q != m.firmware_info_queue.end()) {
        row = q->second;
        m.firmware_info_queue.erase(q);
    }
    apply_firmware(row, number, text);
    m.firmware_info_queue.emplace_back(key, row);
    return true;
}

bool apply_connection_flags(DeviceRows& m, const std::vector<std::string>& connected, const std::vector<std::string>& gone) {
    auto in = [](const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); };
    bool changed = false;
    // A key found in both lists counts as connected. Rows found in neither list keep their flags.
    for (DeviceInfo& r : m.rows) {
        if (in(connected, r.id)) {
            // The order number is taken only on the change from not connected to connected, so
            // rows sort by when they last connected. A repeated report of a connected row changes
            // nothing.
            if (!r.usb_connected) {
                r.usb_connected = true;
                r.order_number = m.next_order_number++;
                changed = true;
            }
        } else if (in(gone, r.id) && r.usb_connected) {
            r.usb_connected = false;
            changed = true;
        }
    }
    return changed;
}

void retire_row_key(DeviceRows& m, const std::string& old_key, const std::string& new_mac) {
    // A merge that keeps the same key retires nothing, because that key stays in use.
    if (old_key != new_mac) m.retired_row_keys.insert(old_key);
}

}  // namespace vurnal::device
