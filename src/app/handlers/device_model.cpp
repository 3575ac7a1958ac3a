/*
 * Keeps the recorder list in the device state in step with connections, the database and firmware
 * updates. Every change copies a row out of the devices list, edits the copy and writes it back
 * with update_row or replace_all. Firmware changes for a key that has no row wait as pending
 * entries in the firmware_updates list. When load_device_rows brings that row,
 * merge_pending_into_rows applies them. After changes, refresh_devices_model re-sorts the rows and
 * recomputes the panel and window flags, and show_device_details mirrors the row open in the
 * firmware panel. An identity merge retires the old key, so later firmware updates for it are
 * dropped.
 */
#include "device_model.h"

#include "battery_poll.h"
#include "common/log.h"
#include "device_info_model.h"
#include "device_state.h"
#include "panel_states.h"
#include "shared_globals.h"
#include "tags_workers_state.h"
#include "window/main_window.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

namespace vurnal::handlers {
namespace {

// Only these three model codes can raise the device clock flag.
bool is_current_model(int32_t model) { return model == 562 || model == 563 || model == 572; }

// A connected recorder whose card offers the newer firmware found for it.
bool firmware_offered(const std::vector<DeviceInfo>& rows) {
    // True when any connected row has an update available that is not yet confirmed.
    return std::any_of(rows.begin(), rows.end(),
                       [](const DeviceInfo& r) { return r.connected() && r.update_available && !r.update_confirmed; });
}

// Firmware state of a recorder: what an identity merge takes over from the old identity.
void take_firmware_state(DeviceInfo& row, const DeviceInfo& old) {
    // An old hw_code of 0 does not overwrite the row's own code. Every other firmware field is
    // copied, even when empty or zero.
    if (old.hw_code != 0) row.hw_code = old.hw_code;
    row.firmware_number = old.firmware_number;
    row.current_version_str = old.current_version_str;
    row.available_firmware_number = old.available_firmware_number;
    row.available_version_str = old.available_version_str;
    row.release_notes = old.release_notes;
    row.update_available = old.update_available;
    row.update_confirmed = old.update_confirmed;
    row.firmware_update_text = old.firmware_update_text;
    row.checking_update = old.checking_update;
    row.downloading = old.downloading;
    row.download_progress = old.download_progress;
    row.writing = old.writing;
    row.write_progress = old.write_progress;
    row.restarting = old.restarting;
    row.firmware_update_progress = old.firmware_update_progress;
}

// Applies a queued change to a row that has since appeared. Example: queued version "" with number
// 0 keeps the stored version, while number -1 overwrites it with "" and -1.
void merge_firmware_fields(DeviceInfo& row, const DeviceInfo& queued) {
    // A queued change that never named a version keeps the stored one; a
    // number below 0 says the recorder's version could not be read.
    if (!queued.current_version_str.empty() || queued.firmware_number < 0) {
        row.current_version_str = queued.current_version_str;
        row.firmware_number = queued.firmware_number;
    }
    row.firmware_update_text = queued.firmware_update_text;
    row.download_progress = queued.download_progress;
    row.write_progress = queued.write_progress;
    row.firmware_update_progress = queued.firmware_update_progress;
    row.available_version_str = queued.available_version_str;
    row.available_firmware_number = queued.available_firmware_number;
    row.release_notes = queued.release_notes;
    row.firmware_size = queued.firmware_size;
    row.update_available = queued.update_available;
    row.checking_update = queued.checking_update;
    row.downloading = queued.downloading;
    row.writing = queued.writing;
    row.restarting = queued.restarting;
    row.update_confirmed = queued.update_confirmed;
    // As in take_firmware_state, a queued hw_code of 0 leaves the row's code alone.
    if (queued.hw_code != 0) row.hw_code = queued.hw_code;
}

}  // namespace

// Numbers start at 1 and grow by one per call from any thread, so the latest connection gets the
// highest number.
int32_t next_connection_number() {
    static std::atomic<int32_t> counter{1};
    return counter.fetch_add(1);
}

DeviceModel::DeviceModel(window::MainWindow* window) : window_(window) {}

// A null window gives null globals, and every accessor below then returns early or empty.
globals::SharedGlobals* DeviceModel::globals() const { return window_ ? window_->globals() : nullptr; }

globals::DeviceState* DeviceModel::device_state() const {
    auto* g = globals();
    return g ? g->device_state() : nullptr;
}

std::vector<DeviceInfo> DeviceModel::rows() const {
    auto* d = device_state();
    // The result is returned by value; with no device state it is empty.
    return d ? d->devices()->rows() : std::vector<DeviceInfo>{};
}

bool DeviceModel::change_row(const std::string& key, const RowChange& change) {
    auto* d = device_state();
    if (!d) return false;
    const auto index = d->devices()->index_of(key);
    // False tells the caller the key has no row. merge_pending_into_rows relies on this to keep
    // the entry queued.
    if (!index) return false;
    DeviceInfo row = *d->devices()->row(*index);
    change(row);
    // The row is edited on a copy and written back whole.
    d->devices()->update_row(*index, std::move(row));
    return true;
}

bool DeviceModel::change_row_if(const std::string& key, int32_t order_number,
                                const std::function<bool(DeviceInfo&)>& change) {
    auto* d = device_state();
    if (!d) return false;
    for (int i = 0; i < d->devices()->count(); ++i) {
        const DeviceInfo* current = d->devices()->row(i);
        // Both id and order_number must match. A change meant for one connection is therefore
        // dropped once the recorder has reconnected and drawn a new number.
        if (!current || current->id != key || current->order_number != order_number) continue;
        DeviceInfo row = *current;
        // When change returns false, the row is left as it was and the call reports false.
        if (!change(row)) return false;
        return d->devices()->update_row(i, std::move(row));
    }
    return false;
}

std::optional<DeviceInfo> DeviceModel::find_record(const std::string& key) const {
    auto* d = device_state();
    if (!d) return std::nullopt;
    // A shown row wins over a pending entry with the same key.
    if (const auto index = d->devices()->index_of(key)) return *d->devices()->row(*index);
    if (const auto index = d->firmware_updates()->index_of(key)) return *d->firmware_updates()->row(*index);
    return std::nullopt;
}

app::PendingDeviceInfos DeviceModel::pending() const {
    app::PendingDeviceInfos out;
    if (auto* d = device_state())
        for (const DeviceInfo& r : d->firmware_updates()->rows()) out.emplace_back(r.id, r);
    return out;
}

void DeviceModel::set_pending(const app::PendingDeviceInfos& entries) {
    auto* d = device_state();
    if (!d) return;
    std::vector<DeviceInfo> rows;
    rows.reserve(entries.size());
    for (const auto& [key, info] : entries) {
        rows.push_back(info);
        // The key overrides any id the info carried, so the list's ids are always the entries'
        // keys.
        rows.back().id = key;
    }
    d->firmware_updates()->replace_all(std::move(rows));
}

void DeviceModel::update_firmware_info(const std::string& key, const RowChange& change) {
    // Updates for a key retired by an identity merge are dropped, so they cannot put the old key
    // back into the queue.
    if (retired(key)) return;
    auto* d = device_state();
    if (!d) return;
    auto log = vurnal::log::get();
    std::string offered_before, offered_after;
    // A key with a shown row is changed in place; otherwise the change goes into the pending
    // queue.
    if (const auto index = d->devices()->index_of(key)) {
        DeviceInfo row = *d->devices()->row(*index);
        const std::string old_version = row.current_version_str;
        offered_before = row.available_version_str;
        change(row);
        offered_after = row.available_version_str;
        log->debug("update_firmware_info({}): wiersz znaleziony bezpośrednio, current_version_str {} -> {}", key,
                   old_version, row.current_version_str);
        d->devices()->update_row(*index, std::move(row));
    } else {
        log->debug("update_firmware_info({}): BRAK wiersza w DeviceInfos — trafia do kolejki oczekujących", key);
        // The entry of the key moves to the end with the change applied.
        DeviceInfo queued;
        app::PendingDeviceInfos rest;
        bool found = false;
        // Only the first entry of the key is taken and later duplicates are dropped, so the queue
        // keeps one entry per key. A key with no entry starts from a default DeviceInfo.
        for (auto& entry : pending()) {
            if (!found && entry.first == key) {
                queued = std::move(entry.second);
                found = true;
            } else if (entry.first != key) {
                rest.push_back(std::move(entry));
            }
        }
        offered_before = queued.available_version_str;
        change(queued);
        offered_after = queued.available_version_str;
        rest.emplace_back(key, std::move(queued));
        set_pending(rest);
    }
    // Both branches end the same way. The offered version is shown only when this change altered
    // available_version_str, for example from "" to a version.
    update_device_flags();
    show_device_details(key);
    if (offered_after != offered_before) show_new_firmware(key, offered_after);
}

void DeviceModel::show_new_firmware(const std::string& key, const std::string& version) {
    auto* g = globals();
    // An empty version is never shown.
    if (!g || version.empty()) return;
    globals::DevicePanel* panel = g->device_panel();
    // An image from a file keeps its "unknown" version: what the update
    // service offers says nothing about the file being written.
    if (panel->firmware_device_mac().toStdString() != key || !panel->panel_open()) return;
    panel->set_firmware_text_b(QString::fromStdString(version));
}

void DeviceModel::usb_update_confirmed(const std::string& key, int32_t firmware_number, const std::string& version) {
    update_firmware_info(key, [&](DeviceInfo& row) {
        row.restarting = false;
        // The update is final: progress is 100, no update is offered, the row is confirmed, and
        // the installed version is the one the recorder reported.
        row.firmware_update_progress = 100;
        row.update_available = false;
        row.update_confirmed = true;
        row.firmware_update_text.clear();
        row.firmware_number = firmware_number;
        row.current_version_str = version;
    });
    // The window's callback runs after the row has been updated.
    if (window_) window_->app_window_invoke_firmware_update_complete(QString::fromStdString(key));
}

void DeviceModel::end_firmware_update(const std::string& key, const std::string& message) {
    update_firmware_info(key, [&](DeviceInfo& row) {
        row.restarting = false;
        row.writing = false;
        row.update_confirmed = false;
        // The message stays on the row as its firmware update text.
        row.firmware_update_text = message;
    });
    if (window_) window_->app_window_invoke_firmware_update_failed(QString::fromStdString(key));
}

void DeviceModel::apply_connection_flags(const std::vector<std::string>& connected,
                                         const std::vector<std::string>& gone) {
    auto* d = device_state();
    if (!d) return;
    auto in = [](const std::vector<std::string>& v, const std::string& s) {
        // Linear search, once per row.
        return std::find(v.begin(), v.end(), s) != v.end();
    };
    const int count = d->devices()->count();
    for (int i = 0; i < count; ++i) {
        const DeviceInfo* current = d->devices()->row(i);
        if (!current) continue;
        DeviceInfo row = *current;
        if (in(connected, row.id)) {
            // An already connected row keeps its order number. Only a new connection draws a fresh
            // one, so the most recently connected recorder has the highest number.
            if (row.usb_connected) continue;
            row.usb_connected = true;
            row.order_number = next_connection_number();
        } else if (in(gone, row.id) && row.usb_connected) {
            row.usb_connected = false;
        } else {
            continue;
        }
        d->devices()->update_row(i, std::move(row));
    }
    // The list is re-sorted and the flags recomputed even when no row changed.
    refresh_devices_model();
}

void DeviceModel::refresh_devices_model() {
    auto* d = device_state();
    if (!d) return;
    std::vector<DeviceInfo> rows = d->devices()->rows();
    std::vector<std::string> before;
    // The ids before sorting show whether the sort moved anything. [a, b] sorted to [b, a]
    // replaces the list, while [a, b] left as is does not.
    for (const auto& r : rows) before.push_back(r.id);
    // The rows are sorted in place, and the returned count of connected rows goes to the window.
    const int32_t connected = app::sort_device_rows(rows);
    bool moved = false;
    for (size_t i = 0; i < rows.size(); ++i) moved = moved || rows[i].id != before[i];
    if (moved) d->devices()->replace_all(std::move(rows));
    if (window_) window_->set_connected_device_count(connected);
    update_device_flags();
    update_low_battery_flag(*d);
    update_device_clock_flag();
}

void DeviceModel::update_device_flags() {
    auto* g = globals();
    if (!g) return;
    const auto& rows = g->device_state()->devices()->rows();
    const app::DeviceFlags f = app::device_flags(rows);
    g->device_panel()->set_connected_flag_a(f.version_check_pending);
    g->device_panel()->set_connected_flag_b(f.update_running);
    g->device_panel()->set_firmware_available_flag(firmware_offered(rows));
    // The window's scan countdown pauses while a connected recorder is busy.
    if (window_) window_->set_devices_busy(f.update_running);
}

void DeviceModel::update_device_clock_flag() {
    auto* d = device_state();
    if (!d) return;
    bool flag = false;
    for (const DeviceInfo& r : d->devices()->rows()) {
        // Placeholder rows, other model codes and firmware numbers up to 12 never raise the flag.
        if (r.placeholder || !is_current_model(r.model_code) || r.firmware_number <= 12) continue;
        // A row is reachable when it is on USB with a link kind other than 1, or online on the
        // network.
        const bool reachable = (r.usb_connected && r.usb_link_kind != 1) || r.network_online;
        // sync status bit 0 is kept in time_sync_mode by the clock display
        if (reachable && r.time_sync_mode == 0) flag = true;
    }
    // The flag is written on every call, so it clears when no row qualifies.
    d->set_device_clock_flag(flag);
}

void DeviceModel::show_device_details(const std::string& key) {
    auto* g = globals();
    if (!g) return;
    globals::DevicePanel* panel = g->device_panel();
    app::FirmwarePanel p;
    p.panel_mac = panel->firmware_device_mac().toStdString();
    p.current_version_str = panel->installed_version().toStdString();
    // Only the recorder open in the firmware panel is mirrored. p carries the panel's current
    // values in and the row's values back out.
    if (p.panel_mac != key) return;
    app::show_device_details(g->device_state()->devices()->rows(), key, p);
    panel->set_firmware_progress_a(p.download_progress);
    panel->set_firmware_progress_b(p.write_progress);
    panel->set_firmware_stage(p.reboot_progress);
    panel->set_installed_version(QString::fromStdString(p.current_version_str));
}

void DeviceModel::retire_row_key(const std::string& old_key, const std::string& new_mac) {
    // Merging a key with itself retires nothing.
    if (old_key != new_mac) retired_.insert(old_key);
}

void DeviceModel::usb_identity_merged(const std::string& old_key, const std::string& new_mac) {
    retire_row_key(old_key, new_mac);
    auto* g = globals();
    if (!g) return;
    globals::DeviceState* d = g->device_state();
    const std::vector<DeviceInfo> rows = d->devices()->rows();
    const app::PendingDeviceInfos queue = pending();
    // Looks in the shown rows first, then in the queue; the first match of the key wins.
    auto record_of = [&](const std::string& key) -> std::optional<DeviceInfo> {
        for (const auto& r : rows)
            if (r.id == key) return r;
        for (const auto& [k, r] : queue)
            if (k == key) return r;
        return std::nullopt;
    };
    const std::optional<DeviceInfo> old_record = record_of(old_key);
    const std::optional<DeviceInfo> new_record = record_of(new_mac);

    std::optional<DeviceInfo> merged = new_record;
    if (old_record) {
        // The new record, or the old one when the new is missing, is the base, and it takes the
        // whole firmware state from the old record. The new hw_code and a non-empty new installed
        // version then replace the old values. Example: old installing with version "1.2", new
        // reporting "1.3", gives "1.3" with the old progress.
        merged = new_record ? *new_record : *old_record;
        take_firmware_state(*merged, *old_record);
        if (new_record) {
            merged->hw_code = new_record->hw_code;
            if (!new_record->current_version_str.empty()) {
                merged->firmware_number = new_record->firmware_number;
                merged->current_version_str = new_record->current_version_str;
            }
        }
        // The row is online if either record was, and USB is set connected. Order number and link
        // kind take the larger of the two, and a non-empty old alias replaces the new one.
        merged->network_online = merged->network_online || old_record->network_online;
        merged->usb_connected = true;
        merged->order_number = std::max(merged->order_number, old_record->order_number);
        merged->usb_link_kind = std::max(merged->usb_link_kind, old_record->usb_link_kind);
        if (!old_record->alias.empty()) merged->alias = old_record->alias;
    }
    // With no old record the new record is kept as it is; with neither, no row is added.
    if (merged) merged->id = new_mac;

    // Rows and queue entries of both keys are removed, and the merged row is appended at the end
    // for refresh_devices_model to re-sort.
    auto other = [&](const std::string& key) { return key != old_key && key != new_mac; };
    std::vector<DeviceInfo> new_rows;
    for (const auto& r : rows)
        if (other(r.id)) new_rows.push_back(r);
    if (merged) new_rows.push_back(*merged);
    d->devices()->replace_all(std::move(new_rows));
    app::PendingDeviceInfos new_queue;
    for (const auto& entry : queue)
        if (other(entry.first)) new_queue.push_back(entry);
    set_pending(new_queue);

    const QString old_q = QString::fromStdString(old_key), new_q = QString::fromStdString(new_mac);
    // Every panel that still names the old key is moved to the new one, so later updates for the
    // recorder reach it.
    if (d->panel_device_mac() == old_q) d->set_panel_device_mac(new_q);
    if (d->wifi_device_mac() == old_q) d->set_wifi_device_mac(new_q);
    globals::DevicePanel* panel = g->device_panel();
    if (panel->firmware_device_mac() == old_q) {
        panel->set_firmware_device_mac(new_q);
        panel->set_firmware_device_text(QString::fromStdString(device_label(new_mac)));
    }
    refresh_devices_model();
    show_device_details(new_mac);
}

void DeviceModel::load_device_rows(const std::vector<db::DeviceRow>& listed) {
    auto* d = device_state();
    if (!d) return;
    std::unordered_map<std::string, const DeviceInfo*> shown;
    const std::vector<DeviceInfo> current = d->devices()->rows();
    shown.reserve(current.size());
    for (const DeviceInfo& r : current) shown.emplace(r.id, &r);  // the first row of an id wins

    std::vector<DeviceInfo> rows;
    rows.reserve(listed.size());
    for (const db::DeviceRow& stored : listed) {
        auto it = shown.find(stored.mac);
        // A listed recorder keeps its live connection and firmware state from the shown row. The
        // database sets only id, alias, model and link kind, and the row stops being a
        // placeholder. Shown rows missing from the listing are dropped.
        DeviceInfo row = it == shown.end() ? DeviceInfo{} : *it->second;
        row.id = stored.mac;
        row.alias = stored.alias;
        row.model_code = stored.model_number;
        row.usb_link_kind = stored.connection;
        row.placeholder = false;
        rows.push_back(std::move(row));
    }
    d->devices()->replace_all(std::move(rows));
    // Pending changes whose key now has a row are applied before the list is re-sorted.
    merge_pending_into_rows();
    refresh_devices_model();
}

void DeviceModel::merge_pending_into_rows() {
    auto* d = device_state();
    if (!d) return;
    app::PendingDeviceInfos rest;
    for (const auto& [key, queued] : pending())
        if (!change_row(key, [&](DeviceInfo& row) { merge_firmware_fields(row, queued); })) rest.emplace_back(key, queued);
    set_pending(rest);
    update_device_flags();
}

void DeviceModel::offer_card(const std::string& read_card, const std::string& device_label) {
    auto* g = globals();
    if (!g || !window_) return;
    // Cards are stored in upper case; a reader may type them in lower case.
    const std::string card = QString::fromStdString(read_card).toUpper().toStdString();
    auto tag_rows_of = [](const globals::RecordListModel& m) {
        std::vector<app::TagRow> out;
        // Columns are found by field name. A missing field gives -1, and value(-1) returns an
        // empty QVariant, which becomes an empty string.
        const int token = m.fields().indexOf("token"), worker = m.fields().indexOf("worker");
        for (const QVariantList& r : m.rows())
            out.push_back({r.value(token).toString().toStdString(), r.value(worker).toString().toStdString()});
        return out;
    };
    std::vector<std::string> worker_names;
    {
        const auto* workers = g->workers_state()->worker_rows();
        const int name = workers->fields().indexOf("display_name");
        for (const QVariantList& r : workers->rows()) worker_names.push_back(r.value(name).toString().toStdString());
    }
    app::ListSelection selection{g->tags_state()->selected_tag_row(), g->workers_state()->selected_worker_row()};
    // A false result offers no new card; the tag and worker selections that find_text_index set
    // are applied instead. A true result opens the new-card prompt with the upper-cased card and
    // the reader's label.
    if (!app::find_text_index(tag_rows_of(*g->tags_state()->all_tag_rows()), tag_rows_of(*g->tags_state()->tag_rows()),
                              worker_names, card, selection)) {
        g->tags_state()->set_selected_tag_row(selection.current_tag_row);
        g->workers_state()->set_selected_worker_row(selection.current_worker_row);
        return;
    }
    window_->app_window_invoke_new_tag(QString::fromStdString(card), QString::fromStdString(device_label));
}

// The label is looked up in a fresh copy of the rows.
std::string DeviceModel::device_label(const std::string& key) const { return app::device_label_for_mac(rows(), key); }

}  // namespace vurnal::handlers
