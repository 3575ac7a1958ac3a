#include "wifi_sink.h"

#include "common/log.h"
#include "device_state.h"
#include "list_models.h"
#include "window/main_window.h"

#include <QStringList>

#include <algorithm>

namespace vurnal::handlers {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

void not_wired(const char* what, const std::string& mac) {
    vurnal::log::get()->debug("Wi-Fi {} {}: no screen wired yet", what, mac);
}

}  // namespace

GlobalsWifiSink::GlobalsWifiSink(std::shared_ptr<DeviceModel> model) : model_(std::move(model)) {}

void GlobalsWifiSink::apply_wifi_recorder_found(const wifi::RecorderFound& found) {
    model_->update_firmware_info(found.mac, [&](DeviceInfo& row) {
        row.network_online = true;
        row.model_code = static_cast<int32_t>(found.model_code);
        row.hw_code = found.hw_version;
        row.firmware_number = found.sw_version;
        row.current_version_str = found.firmware_text;
        row.update_confirmed = true;
    });
}

void GlobalsWifiSink::apply_wifi_discovery(const std::vector<std::string>& macs) {
    bool changed = false;
    for (const auto& row : model_->rows()) {
        const bool found = std::find(macs.begin(), macs.end(), row.id) != macs.end();
        if (row.network_online == found) continue;
        model_->change_row(row.id, [found](DeviceInfo& r) { r.network_online = found; });
        changed = true;
    }
    if (changed) model_->refresh_devices_model();
}

void GlobalsWifiSink::apply_time_sync_status(const std::string& mac, const std::string& status_code) {
    if (auto* w = model_->window()) w->app_window_invoke_time_sync_result(q(status_code), q(model_->device_label(mac)));
}

void GlobalsWifiSink::apply_wifi_registers(const std::string& mac, const std::optional<wifi::ClockRegisters>&,
                                           const std::string&) {
    not_wired("registers", mac);
}

void GlobalsWifiSink::apply_rtc_battery(const std::string& mac, uint32_t, bool, uint8_t) {
    not_wired("battery", mac);
}

void GlobalsWifiSink::apply_wifi_display_configuration(const std::string& mac, uint32_t, int32_t,
                                                       const std::optional<wifi::DisplayConfiguration>&,
                                                       const std::string&) {
    not_wired("display configuration", mac);
}

void GlobalsWifiSink::apply_alias_result(const std::string& mac, const std::string& alias, bool success) {
    auto* d = model_->device_state();
    if (!d) return;
    d->set_alias_result_device(q(mac));
    d->set_alias_result_alias(q(alias));
    if (success) Q_EMIT d->confirm_alias(q(mac), q(alias));
    d->set_alias_result_code(success ? QStringLiteral("OK_ALIAS") : QStringLiteral("ERR_ALIAS"));
    d->set_alias_result_seq(d->alias_result_seq() + 1);
}

void GlobalsWifiSink::apply_event_fetch_progress(size_t rows) {
    if (auto* w = model_->window()) w->set_fetched_event_count(static_cast<int32_t>(rows));
}

void GlobalsWifiSink::apply_fetched_events(const std::string& identity, const std::vector<wifi::FetchedEventRow>& rows) {
    vurnal::log::get()->debug("Wi-Fi events {} ({} rows): no fetch handler wired yet", identity, rows.size());
}

void GlobalsWifiSink::report_event_fetch_failure(const std::string& identity) {
    vurnal::log::get()->debug("Wi-Fi event fetch failed {}", identity);
    if (auto* w = model_->window()) w->raise("show_events_fetch_failed_popup");
}

void GlobalsWifiSink::apply_ota_started(const std::string& mac) {
    model_->update_firmware_info(mac, [](DeviceInfo& row) {
        row.writing = true;
        row.write_progress = 0;
        row.firmware_update_text.clear();
    });
}

void GlobalsWifiSink::end_ota(const std::string& mac, const std::string& text) {
    model_->update_firmware_info(mac, [&](DeviceInfo& row) {
        row.writing = false;
        row.restarting = false;
        row.firmware_update_text = text;
    });
    if (auto* w = model_->window()) w->app_window_invoke_firmware_update_failed(q(mac));
}

void GlobalsWifiSink::apply_ota_failed(const std::string& mac, const std::string& message) { end_ota(mac, message); }

void GlobalsWifiSink::apply_ota_progress(const std::string& mac, int percent) {
    model_->update_firmware_info(mac, [percent](DeviceInfo& row) { row.write_progress = percent; });
}

void GlobalsWifiSink::apply_ota_transferred(const std::string& mac) {
    model_->update_firmware_info(mac, [](DeviceInfo& row) {
        row.write_progress = 100;
        row.writing = false;
        row.restarting = true;
        row.firmware_update_progress = 0;
    });
}

void GlobalsWifiSink::apply_ota_reboot_wait(const std::string& mac, int seconds) {
    model_->update_firmware_info(mac, [seconds](DeviceInfo& row) { row.firmware_update_progress = seconds; });
}

void GlobalsWifiSink::apply_ota_done(const std::string& mac, uint8_t sw_version) {
    model_->update_firmware_info(mac, [sw_version](DeviceInfo& row) {
        row.firmware_number = sw_version;
        row.current_version_str = "1.0." + std::to_string(sw_version);
        row.firmware_update_text.clear();
        row.firmware_update_progress = 100;
        row.writing = false;
        row.restarting = false;
        row.update_available = false;
        row.update_confirmed = true;
    });
}

void GlobalsWifiSink::apply_ota_not_confirmed(const std::string& mac, const std::string& message) {
    end_ota(mac, message);
}

void GlobalsWifiSink::apply_wifi_scan_result(const std::string& identity,
                                             const std::optional<std::vector<std::string>>& networks,
                                             const std::optional<wifi::WifiStatusResponse>& status) {
    auto* d = model_->device_state();
    if (!d) return;
    // A scan for a recorder the form no longer shows is dropped.
    if (d->wifi_device_mac() != q(identity)) return;
    if (status) apply_wifi_status(status->net_connected, status->ssid);
    d->set_wifi_scanning(false);
    d->set_wifi_scan_failed(!networks);
    d->set_wifi_scan_done(networks.has_value());
    if (!networks) return;
    QStringList names;
    for (const auto& n : *networks) names << q(n);
    d->wifi_networks()->replace(names);
}

void GlobalsWifiSink::apply_wifi_status(bool net_connected, const std::string& ssid) {
    auto* d = model_->device_state();
    if (!d) return;
    d->set_wifi_connected(net_connected);
    d->set_wifi_connected_ssid(q(ssid));
}

void GlobalsWifiSink::apply_wifi_status_missing() {
    vurnal::log::get()->debug("Wi-Fi status: no answer from the recorder");
}

void GlobalsWifiSink::apply_wifi_save_result(const std::string& identity, const std::string& status_code) {
    vurnal::log::get()->debug("Wi-Fi network saved on {}: {}", identity, status_code);
    if (auto* w = model_->window()) w->app_window_invoke_wifi_result(q(status_code));
}

void GlobalsWifiSink::apply_new_card(const std::string& mac, const std::string& card) {
    model_->offer_card(card, model_->device_label(mac));
}

}  // namespace vurnal::handlers
