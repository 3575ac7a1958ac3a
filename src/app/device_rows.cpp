/*
 * Free functions over the recorder row vector that the UI thread keeps: labels and model names,
 * MAC look-ups, ordering, summary flags, firmware-panel copies and card/worker selection. Most MAC
 * look-ups go through first_row, so when several rows share an id, the earliest one in the vector
 * answers. device_row_by_mac is the exception: it also requires the row to be USB-attached. Every
 * function reads or writes only the arguments it is given. The caller runs sort_device_rows before
 * rows are shown, and the look-ups work in whatever order the vector is in.
 */
#include "device_rows.h"

#include "common/log.h"

#include <algorithm>
#include <cctype>

namespace vurnal::app {
namespace {

// Exact, case-sensitive comparison of the row id with the given text, so "aa:bb" and "AA:BB" are
// different recorders here.
const DeviceInfo* first_row(const std::vector<DeviceInfo>& rows, std::string_view mac) {
    for (const auto& r : rows)
        if (r.id == mac) return &r;
    return nullptr;
}

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx). For example, "AB:CD" gives
// 5.
size_t char_count(std::string_view utf8) {
    size_t n = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// A row whose (hw_code, model_code) pair is listed in the table takes that variant. Any other row
// falls back to its usb_link_kind. For example, hw_code 3 with model 562 gives variant 2.
int32_t variant_for_hw_code(const DeviceInfo& row) {
    struct Entry {
        uint32_t hw;
        int32_t model;
        int32_t variant;
    };
    static constexpr Entry table[] = {{3, 562, 2}, {4, 563, 2}, {5, 562, 3}, {6, 563, 3}, {7, 572, 2}, {8, 572, 3}};
    const auto hw = static_cast<uint32_t>(row.hw_code);
    for (const auto& e : table)
        if (e.hw == hw && e.model == row.model_code) return e.variant;
    return row.usb_link_kind;
}


}  // namespace

// Any model other than 563 or 572 takes the "M562" base. An unlisted variant gives the "W" suffix
// for the three known models and "Rejestrator" for every other model.
std::string model_display_name(int32_t model, int32_t variant) {
    const std::string base = model == 563 ? "M563" : model == 572 ? "M572" : "M562";
    switch (variant) {
    case 1: return base;
    case 2: return base + "W";
    case 3: return base + "WiFi";
    default:
        if (model == 562 || model == 563 || model == 572) return base + "W";
        return "Rejestrator";
    }
}

std::string device_label_for_mac(const std::vector<DeviceInfo>& rows, std::string_view mac) {
    const DeviceInfo* row = first_row(rows, mac);
    // An unknown MAC, or a row whose usb_link_kind is 1, is labelled with the bare MAC text.
    if (row == nullptr || row->usb_link_kind == 1) return std::string(mac);
    const std::string name = model_display_name(row->model_code, variant_for_hw_code(*row));
    // An alias takes precedence over the MAC. A MAC shorter than 9 code points is treated as
    // unknown, so "AB:CD" gives "M562W (MAC: nieznany)" when its variant is 2.
    if (!row->alias.empty()) return name + " (" + row->alias + ")";
    if (char_count(mac) < 9) return name + " (MAC: nieznany)";
    return name + " (MAC:" + std::string(mac) + ")";
}

int32_t device_model_for_mac(const std::vector<DeviceInfo>& rows, std::string_view mac, int32_t last_device_model) {
    const DeviceInfo* row = first_row(rows, mac);
    return row ? row->model_code : last_device_model;
}

// Unlike first_row, this skips same-id rows that are not USB-attached, so a later duplicate that
// is attached can answer.
std::optional<int32_t> device_row_by_mac(const std::vector<DeviceInfo>& rows, std::string_view mac) {
    for (const auto& r : rows)
        if (r.id == mac && r.usb_connected) return r.usb_link_kind == 1 ? 1 : 2;
    return std::nullopt;
}

std::vector<std::string> collect_device_macs(const std::vector<DeviceInfo>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) {
        std::string m;
        // Only colons are removed. "AA:BB:CC:DD:EE:FF" becomes "aabbccddeeff", but a
        // dash-separated MAC stays 17 characters long and is dropped by the length check below.
        for (char c : r.id)
            if (c != ':') m += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Duplicates are dropped, and the first-seen order is kept. The linear find makes this
        // quadratic in the number of rows.
        if (m.size() == 12 && std::find(out.begin(), out.end(), m) == out.end()) out.push_back(std::move(m));
    }
    return out;
}

int32_t sort_device_rows(std::vector<DeviceInfo>& rows) {
    // The count of connected rows is returned whether or not sorting happens.
    const auto count = std::count_if(rows.begin(), rows.end(), [](const DeviceInfo& d) { return d.connected(); });
    if (rows.size() >= 2)
        std::stable_sort(rows.begin(), rows.end(), [](const DeviceInfo& a, const DeviceInfo& b) {
            if (a.connected() != b.connected()) return a.connected();
            return a.order_number > b.order_number;
        });
    return static_cast<int32_t>(count);
}

DeviceFlags device_flags(const std::vector<DeviceInfo>& rows) {
    DeviceFlags f;
    for (const auto& r : rows) {
        if (!r.connected()) continue;
        // A check is still pending while the row is checking and its version is not yet confirmed.
        // Disconnected rows never raise either flag.
        if (FirmwareStage::version_checking(r) && !FirmwareStage::version_known(r)) f.version_check_pending = true;
        if (FirmwareStage::downloading(r) || FirmwareStage::writing(r) || FirmwareStage::rebooting(r))
            f.update_running = true;
    }
    return f;
}

void show_device_details(const std::vector<DeviceInfo>& rows, std::string_view mac, FirmwarePanel& panel) {
    // Only the panel that is currently showing this MAC is refreshed, so updates for other
    // recorders are ignored.
    if (panel.panel_mac != mac) return;
    const DeviceInfo* row = first_row(rows, mac);
    if (row == nullptr) return;
    panel.download_progress = row->download_progress;
    panel.write_progress = row->write_progress;
    panel.reboot_progress = FirmwareStage::reboot_progress(*row);
    // The version text is copied only once it is confirmed, so until then the panel keeps whatever
    // it showed before.
    if (FirmwareStage::version_known(*row)) panel.current_version_str = row->current_version_str;
}

void reset_firmware_state(DeviceInfo& row, FirmwareReset form) {
    row.write_progress = 0;
    row.firmware_update_progress = 0;
    row.writing = false;
    row.restarting = false;
    row.update_confirmed = false;
    row.firmware_update_text.clear();
    // An Upload reset keeps the download stage and its progress. A Check reset clears them as
    // well.
    if (form == FirmwareReset::Check) {
        row.downloading = false;
        row.download_progress = 0;
    }
}

void refresh_tag_rows(const std::vector<TagRow>& tag_rows, const std::vector<std::string>& worker_names,
                      std::string_view token, ListSelection& selection) {
    for (size_t i = 0; i < tag_rows.size(); ++i) {
        if (tag_rows[i].token != token) continue;
        // The first matching card wins. If no row has the token, the selection is left unchanged.
        selection.current_tag_row = static_cast<int32_t>(i);
        const std::string& worker = tag_rows[i].worker;
        const auto first = worker.find_first_not_of(" \t\r\n\f\v");
        // A blank or whitespace-only worker selects only the card row. The worker comparison below
        // uses the untrimmed text, and if no name matches, current_worker_row keeps its previous
        // value.
        if (first == std::string::npos) return;
        for (size_t w = 0; w < worker_names.size(); ++w) {
            if (worker_names[w] == worker) {
                selection.current_worker_row = static_cast<int32_t>(w);
                return;
            }
        }
        return;
    }
}

bool find_text_index(const std::vector<TagRow>& all_tag_rows, const std::vector<TagRow>& tag_rows,
                     const std::vector<std::string>& worker_names, std::string_view token,
                     ListSelection& selection) {
    // The card is looked up in the full list, but the selection is made in the shown list, so a
    // card that exists but is filtered out returns false without selecting anything.
    for (const auto& row : all_tag_rows) {
        if (row.token == token) {
            refresh_tag_rows(tag_rows, worker_names, token, selection);
            return false;
        }
    }
    return true;
}

}  // namespace vurnal::app
