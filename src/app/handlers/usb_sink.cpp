/*
 * Applies the USB worker's reports to the UI. Events, card reads, model bytes, firmware and OTA
 * progress, alias, battery, CSV, display and Wi-Fi results go into the device state, the new-tag
 * global, DeviceModel's recorder rows or calls on the main window. Rows are changed through
 * closures passed to DeviceModel, so each report sets only the fields it names. An OTA update runs
 * post_ota_started, then progress reports, post_ota_done and restart waits. The version the
 * recorder reports afterwards ends it through update_firmware_info.
 */
#include "usb_sink.h"

#include "battery_poll.h"
#include "common/fetch_failure.h"
#include "common/log.h"
#include "config_handlers.h"
#include "device_info_model.h"
#include "device_state.h"
#include "list_models.h"
#include "panel_states.h"
#include "shared_globals.h"
#include "wifi_form_handlers.h"
#include "window/main_window.h"

#include <QStringList>

#include <cstdio>

namespace vurnal::handlers {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The version a recorder reports is its confirmed firmware.
RowChange confirmed_version(int32_t firmware_number, const std::string& version) {
    // The version text is captured by value, so the change holds its own copy.
    return [firmware_number, version](DeviceInfo& row) {
        row.current_version_str = version;
        row.firmware_number = firmware_number;
        row.firmware_update_text.clear();
        // Full progress, no restart and confirmed: any update of the row is over.
        row.firmware_update_progress = 100;
        row.restarting = false;
        row.update_available = false;
        row.update_confirmed = true;
    };
}

}  // namespace

int32_t model_of_hardware_kind(uint8_t kind) {
    switch (kind) {
    // Kinds 3 and 5 give the same model, as do 4 and 6, and 7 and 8; post_model_byte keeps the
    // kind itself in hw_code.
    case 3: case 5: return 562;
    case 4: case 6: return 563;
    case 7: case 8: return 572;
    // 0 means no known model, and post_model_byte ignores such bytes.
    default: return 0;
    }
}

std::string card_text_of_block(const device::IdentityBlock& block) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    // Bytes 11 to 15 of the block, five bytes, give ten characters, the length card_token accepts.
    for (size_t i = 11; i < 16; ++i) {
        // The high nibble comes first, so the byte 0x3A gives "3A".
        text += kHex[block[i] >> 4];
        text += kHex[block[i] & 0x0F];
    }
    return text;
}

std::string battery_voltage_text(uint8_t raw) {
    // Each raw step adds 5 mV to 2000 mV, so raw 100 gives 2500 mV, shown as "2.500 V".
    const int mv = 2000 + 5 * int(raw);
    char text[16];
    // %03d pads the millivolts, so raw 1 gives 2005 mV as "2.005 V" and not "2.5 V"; the largest
    // value, raw 255, is "3.275 V".
    std::snprintf(text, sizeof text, "%d.%03d V", mv / 1000, mv % 1000);
    return text;
}

GlobalsUsbSink::GlobalsUsbSink(std::shared_ptr<DeviceModel> model) : model_(std::move(model)) {}

void GlobalsUsbSink::post_event_progress(int32_t events, int32_t invalid) {
    if (auto* w = model_->window()) {
        w->set_fetched_event_count(events);
        w->set_invalid_event_count(invalid);
    }
}

void GlobalsUsbSink::post_events(const std::vector<device::UsbEvent>& events) {
    // The rows wait in the new-tag global until the window asks to register them.
    auto* g = model_->globals();
    if (!g) return;
    QList<QVariantList> rows;
    // Each event becomes one row of four texts: date and time, event type, kind and card.
    for (const auto& e : events) rows.push_back({q(e.datetime), q(e.event_type), q(e.kind), q(e.rfid)});
    // The new rows replace any rows left from an earlier fetch.
    g->new_tag_state()->new_tag_rows()->replace(std::move(rows));
    if (auto* w = model_->window()) w->raise("events_ready");
}

void GlobalsUsbSink::post_events_failed() {
    // A failed fetch is always reported as a lost link.
    if (auto* w = model_->window()) w->app_window_invoke_events_fetch_failed(fetch_failure_code(FetchFailure::LinkLost));
}

void GlobalsUsbSink::post_erase_result(bool ok) {
    if (auto* w = model_->window()) w->app_window_invoke_erase_flash_result(ok ? "OK_ERASE_FLASH" : "ERR_ERASE_FLASH");
}

void GlobalsUsbSink::post_time_sync_status(const std::string& key, const std::string& status_code) {
    if (auto* w = model_->window()) w->app_window_invoke_time_sync_result(q(status_code), q(model_->device_label(key)));
}

void GlobalsUsbSink::post_card_block(const std::string& key, const device::IdentityBlock& block) {
    const std::string card = card_text_of_block(block);
    // An all-zero number is not offered, in line with card_token, which refuses ten zeros.
    if (card == "0000000000") return;
    // The card is offered with the label of the recorder that read it.
    model_->offer_card(card, model_->device_label(key));
}

void GlobalsUsbSink::post_model_byte(const std::string& key, uint8_t model_byte) {
    // The card poll reads the recorder's own model byte: the row takes the
    // model it names (and the kind, which tells the Wi-Fi variant apart).
    const int32_t model = model_of_hardware_kind(model_byte);
    // A byte with no known model leaves the row as it is.
    if (model == 0) return;
    const int32_t kind = model_byte;
    auto* d = model_->device_state();
    if (!d) return;
    const auto index = d->devices()->index_of(key);
    if (index) {
        const DeviceInfo* row = d->devices()->row(*index);
        // Nothing changes when the row already has this model and kind.
        if (row->model_code == model && row->hw_code == kind) return;
    }
    // Without a row yet only the kind waits in the recorder's queued entry;
    // the next poll corrects the model of the row once it is listed.
    const bool listed = index.has_value();
    model_->update_firmware_info(key, [&](DeviceInfo& row) {
        // listed was taken before the change, so an entry that is still queued gets only the kind.
        if (listed) row.model_code = model;
        row.hw_code = kind;
    });
}

void GlobalsUsbSink::post_pending_rows(const std::vector<DeviceInfo>& rows) {
    if (auto* d = model_->device_state()) d->hid_devices()->replace_all(rows);
}

void GlobalsUsbSink::post_cdc_pending_rows(const std::vector<DeviceInfo>& rows) {
    if (auto* d = model_->device_state()) d->serial_devices()->replace_all(rows);
}

void GlobalsUsbSink::post_hid_device_row(const std::string& key, int32_t, int32_t, int32_t firmware_number,
                                         const std::string& firmware_text) {
    // The recorder was announced just before. A version that could not be
    // read is shown as unknown: number -1 and no text.
    const bool known = firmware_number >= 0;
    model_->update_firmware_info(key, [&](DeviceInfo& row) {
        // -1 marks an unread version; the text is cleared with it, so no old version stays on
        // show.
        row.firmware_number = known ? firmware_number : -1;
        row.current_version_str = known ? firmware_text : std::string();
        row.update_available = false;
        row.update_confirmed = false;
        row.firmware_update_text.clear();
    });
}

void GlobalsUsbSink::update_firmware_info(const std::string& key, int32_t firmware_number,
                                          const std::string& firmware_text) {
    // A recorder awaited back after an image was written over USB completes
    // its update; any other report is its version as read.
    const auto record = model_->find_record(key);
    // restarting is set by post_ota_done, so a version reported after a USB write goes to
    // usb_update_confirmed; a retired recorder always takes the plain path.
    if (!model_->retired(key) && record && record->restarting)
        model_->usb_update_confirmed(key, firmware_number, firmware_text);
    else
        model_->update_firmware_info(key, confirmed_version(firmware_number, firmware_text));
    // The window is told on either path.
    if (auto* w = model_->window()) w->raise("device_row_changed");
}

void GlobalsUsbSink::post_connection_flags(const std::vector<std::string>& connected,
                                           const std::vector<std::string>& gone) {
    model_->apply_connection_flags(connected, gone);
}

void GlobalsUsbSink::announce_device(const std::string& key, int32_t model_code, int32_t link_kind) {
    if (auto* w = model_->window()) w->ui_state_invoke_insert_mac(q(key), model_code, link_kind);
}

void GlobalsUsbSink::post_alias_result(const std::string& key, const std::string& alias, bool saved) {
    auto* d = model_->device_state();
    if (!d) return;
    d->set_alias_result_device(q(key));
    d->set_alias_result_alias(q(alias));
    // confirm_alias is emitted only for a saved alias, before the result code is set.
    if (saved) Q_EMIT d->confirm_alias(q(key), q(alias));
    d->set_alias_result_code(saved ? QStringLiteral("OK_ALIAS") : QStringLiteral("ERR_ALIAS"));
    // The sequence number changes last, so two identical results in a row still differ in one
    // property.
    d->set_alias_result_seq(d->alias_result_seq() + 1);
}

void GlobalsUsbSink::post_battery_voltage(const std::string& key, uint32_t request_tag, bool ok, uint8_t raw) {
    // Only the connection the read was asked in: a reconnected recorder has a new number.
    apply_battery_reading(*model_, key, static_cast<int32_t>(request_tag), ok, raw);
}

void GlobalsUsbSink::post_csv_result(const std::string& key, uint32_t request_tag, const std::string& message,
                                     bool error) {
    // The download has ended either way: the card's CSV entry is free again.
    model_->change_row_if(key, static_cast<int32_t>(request_tag), [&](DeviceInfo& row) {
        row.busy = false;
        row.csv_status_text = message;
        // The error flag is kept next to the message, so the text alone does not have to tell
        // success from failure.
        row.csv_failed = error;
        return true;
    });
}

void GlobalsUsbSink::post_display_result(const std::string& key, uint32_t request_tag,
                                         const std::optional<device::Configuration>& configuration,
                                         const std::string& error) {
    apply_device_configuration(*model_, key, static_cast<int32_t>(request_tag), configuration, error);
}

void GlobalsUsbSink::post_ota_started(const std::string& key) {
    model_->update_firmware_info(key, [](DeviceInfo& row) {
        row.writing = true;
        // A new write clears the restart and confirmed flags of any earlier update and starts both
        // progress values at 0.
        row.restarting = false;
        row.update_confirmed = false;
        row.firmware_update_progress = 0;
        row.write_progress = 0;
        row.firmware_update_text.clear();
    });
}

void GlobalsUsbSink::post_ota_progress(const std::string& key, int32_t percent) {
    model_->update_firmware_info(key, [percent](DeviceInfo& row) { row.write_progress = percent; });
}

void GlobalsUsbSink::post_ota_done(const std::string& key) {
    model_->update_firmware_info(key, [](DeviceInfo& row) {
        row.write_progress = 100;
        // restarting now marks the recorder as awaited back; update_firmware_info completes the
        // update when the recorder reports its version.
        row.restarting = true;
        row.writing = false;
        // firmware_update_progress is reused for the restart wait, because post_ota_restart_wait
        // writes seconds into it.
        row.firmware_update_progress = 0;
    });
}

void GlobalsUsbSink::post_ota_restart_wait(const std::string& key, int32_t seconds) {
    // The value here is seconds, not a percentage, in the same field.
    model_->update_firmware_info(key, [seconds](DeviceInfo& row) { row.firmware_update_progress = seconds; });
}

void GlobalsUsbSink::post_ota_failed(const std::string& key, const std::string& text) {
    // The transfer stopped: the restart stage is left as it was.
    model_->update_firmware_info(key, [&](DeviceInfo& row) {
        row.writing = false;
        row.firmware_update_text = text;
    });
    // The window opens the failure popup with this recorder's key.
    if (auto* w = model_->window()) w->app_window_invoke_firmware_update_failed(q(key));
}

// DeviceModel ends the update and uses kOtaNotConfirmedText as its text.
void GlobalsUsbSink::post_ota_not_confirmed(const std::string& key) { model_->end_firmware_update(key, kOtaNotConfirmedText); }

void GlobalsUsbSink::store_wifi_status(const device::UsbWifiStatus& status) {
    auto* d = model_->device_state();
    if (!d) return;
    d->set_wifi_status_state(1);
    d->set_wifi_connected(status.connected);
    d->set_wifi_connected_ssid(q(status.network_name));
    // The form is refreshed after the status fields are set, so it reads the new values.
    wifi_form_refresh(*d);
}

void GlobalsUsbSink::post_wifi_status(const std::optional<device::UsbWifiStatus>& status) {
    if (status) store_wifi_status(*status);
    // Loading ends even when no status came back, so the form does not wait indefinitely.
    if (auto* d = model_->device_state()) d->set_wifi_status_loading(false);
}

void GlobalsUsbSink::post_wifi_save_status(const std::string& code, const std::optional<device::UsbWifiStatus>& status) {
    if (status) store_wifi_status(*status);
    // The result code reaches the window after the status has been stored.
    if (auto* w = model_->window()) w->app_window_invoke_wifi_result(q(code));
}

void GlobalsUsbSink::post_wifi_scan(const std::string& key,
                                    const std::optional<std::vector<device::WifiNetwork>>& networks,
                                    const std::string& error, const std::optional<device::UsbWifiStatus>& status) {
    auto* d = model_->device_state();
    if (!d) return;
    // A scan for a recorder the form no longer shows is dropped.
    if (d->wifi_device_mac() != q(key)) return;
    // The connection status is applied even when the scan itself failed.
    if (status) {
        d->set_wifi_connected(status->connected);
        d->set_wifi_connected_ssid(q(status->network_name));
    }
    if (!networks) {
        vurnal::log::get()->warn("Skanowanie sieci Wi-Fi {}: {}", key, error);
        // A failed scan is logged with the worker's error, and the form shows the failure.
        wifi_form_scan_failed(*d);
        return;
    }
    std::vector<std::string> names;
    for (const auto& n : *networks) names.push_back(n.name);
    // Only the network names are passed to the form.
    wifi_form_set_networks(*d, std::move(names));
}

void GlobalsUsbSink::post_wifi_reset_result(bool ok) {
    if (auto* w = model_->window()) w->app_window_invoke_wifi_result(ok ? "OK_WIFI_RESET" : "ERR_WIFI_RESET");
}

void GlobalsUsbSink::set_wifi_panel_texts(const std::string& network_name, const std::string& password) {
    auto* d = model_->device_state();
    if (!d) return;
    d->set_wifi_ssid(q(network_name));
    d->set_wifi_password(q(password));
}

}  // namespace vurnal::handlers
