/*
 * Applies the Wi-Fi worker's results on the UI thread to the device global, the recorder rows held
 * by DeviceModel, and the main window. Many methods first look up the window or device global and
 * return without effect when it is gone. Firmware updates move a row through writing, restarting,
 * and done or failed flags in the order the worker reports them. The firmware-check set shared
 * with the worker decides when a found recorder's update fields are cleared. Scan and status
 * results feed the Wi-Fi form through the form handlers, and fetched events go to the library's
 * registration through a window-backed port.
 */
#include "wifi_sink.h"

#include "wifi_form_handlers.h"

#include "battery_poll.h"
#include "common/log.h"
#include "config_handlers.h"
#include "db/text.h"
#include "device_state.h"
#include "list_models.h"
#include "panel_states.h"
#include "shared_globals.h"
#include "usb_sink.h"
#include "wifi/fetched_events.h"
#include "window/main_window.h"

#include <QStringList>

#include <algorithm>

namespace vurnal::handlers {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The window's fetched-events list and its callback that registers them.
class WindowFetchedEvents final : public wifi::FetchedEventsPort {
public:
    // Holds the model by reference, so it must not outlive the call that makes it;
    // apply_fetched_events builds one on the stack for each call.
    explicit WindowFetchedEvents(DeviceModel& model) : model_(model) {}
    // Returns false to the caller when the globals are missing. Each row becomes four texts: date
    // and time, event type, record kind and card.
    bool replace_fetched_events(const std::vector<wifi::FetchedEventRow>& rows) override {
        auto* g = model_.globals();
        if (!g) return false;
        QList<QVariantList> list;
        list.reserve(static_cast<qsizetype>(rows.size()));
        for (const auto& r : rows) list.push_back({q(r.date_time), q(r.event_type), q(r.record_kind), q(r.card_id)});
        g->new_tag_state()->new_tag_rows()->replace(std::move(list));
        return true;
    }
    void events_fetched() override {
        if (auto* w = model_.window()) w->raise("events_ready");
    }

private:
    DeviceModel& model_;
};

// Adapts the database check to the library's callback by casting its result to EventIssue, so both
// sets of values must stay matched.
wifi::EventIssue event_issue(int32_t model, const std::string& record_kind, const std::string& event_type,
                             const std::string& card_id) {
    return static_cast<wifi::EventIssue>(db::check_event_for_model(model, record_kind, event_type, card_id));
}

}  // namespace

// Numbers below 5 get one added: 3 gives "1.0.4" and 4 gives "1.0.5". From 5 the number is used as
// it is, so 5 also gives "1.0.5" and 6 gives "1.0.6".
std::string displayed_firmware_version(uint8_t firmware_number) {
    return "1.0." + std::to_string(firmware_number < 5 ? firmware_number + 1 : firmware_number);
}

GlobalsWifiSink::GlobalsWifiSink(std::shared_ptr<DeviceModel> model) : model_(std::move(model)) {}

// Until this is called shared_ is null, and apply_wifi_recorder_found skips the first-check
// clearing.
void GlobalsWifiSink::set_shared(std::shared_ptr<wifi::WifiShared> shared, bool firmware_checks) {
    shared_ = std::move(shared);
    firmware_checks_ = firmware_checks;
}

void GlobalsWifiSink::apply_wifi_recorder_found(const wifi::RecorderFound& found) {
    auto* w = model_->window();
    auto* d = model_->device_state();
    if (!w || !d) return;
    const int32_t model = static_cast<int32_t>(found.model_code);
    w->ui_state_invoke_insert_mac(q(found.mac), model, 3);
    d->set_last_identified_model(model);
    // Zero when the hardware byte is not a known kind, and then hw_code is left untouched below.
    const int32_t kind_model = model_of_hardware_kind(found.hw_version);
    // The firmware number and text are written on every find. hw_code changes only when the kind
    // is known, the USB link kind is not 1, and the row's model is unset or equals the kind's
    // model.
    model_->update_firmware_info(found.mac, [&](DeviceInfo& row) {
        // A recorder seen as a disk keeps the kind its USB side reported.
        if (kind_model != 0 && row.usb_link_kind != 1 && (row.model_code == 0 || row.model_code == kind_model))
            row.hw_code = found.hw_version;
        row.firmware_number = found.sw_version;
        row.current_version_str = found.firmware_text;
    });
    // The worker asks the update thread right after this, once per recorder:
    // the first time the row is cleared for the answer.
    if (!firmware_checks_ || !shared_) return;
    // The set is checked under the shared mutex and acted on after release. Only a MAC not yet in
    // the set clears the row, so later finds keep the update answer already shown.
    bool first;
    {
        std::lock_guard lock(shared_->firmware_checks.mutex);
        first = !shared_->firmware_checks.macs.contains(found.mac);
    }
    if (first)
        model_->update_firmware_info(found.mac, [](DeviceInfo& row) {
            row.firmware_update_text.clear();
            row.update_available = false;
            row.update_confirmed = false;
        });
}

void GlobalsWifiSink::apply_wifi_discovery(const std::vector<std::string>& macs) {
    auto* d = model_->device_state();
    if (!d) return;
    // Works on a copy of the rows and writes back only rows whose online flag flips; for example,
    // an online row missing from macs becomes offline without a new order number.
    const auto rows = d->devices()->rows();
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        DeviceInfo row = rows[static_cast<size_t>(i)];
        const bool present = std::find(macs.begin(), macs.end(), row.id) != macs.end();
        if (present == row.network_online) continue;
        row.network_online = present;
        // Each return to the network is a new connection.
        if (present) row.order_number = next_connection_number();
        d->devices()->update_row(i, std::move(row));
    }
    // Flags and the model refresh run once after all rows are processed, even when no row changed.
    model_->update_device_flags();
    model_->refresh_devices_model();
}

void GlobalsWifiSink::apply_time_sync_status(const std::string& mac, const std::string& status_code) {
    if (auto* w = model_->window()) w->app_window_invoke_time_sync_result(q(status_code), q(model_->device_label(mac)));
}

// The register contents are not applied; only a debug line is logged, reading "read" when there is
// no error text.
void GlobalsWifiSink::apply_wifi_registers(const std::string& mac, const std::optional<wifi::ClockRegisters>&,
                                           const std::string& error) {
    vurnal::log::get()->debug("WiFi registers of {}: {}", mac, error.empty() ? std::string("read") : error);
}

void GlobalsWifiSink::apply_rtc_battery(const std::string& mac, uint32_t connection, bool available, uint8_t value) {
    // Only the connection the poll was sent in: a recorder back on the network has a new number.
    apply_battery_reading(*model_, mac, static_cast<int32_t>(connection), available, value);
}

void GlobalsWifiSink::apply_wifi_display_configuration(const std::string& mac, uint32_t, int32_t generation,
                                                       const std::optional<wifi::DisplayConfiguration>& configuration,
                                                       const std::string& error) {
    // A configuration is converted only when present; otherwise an empty one is passed on with the
    // error text.
    std::optional<device::Configuration> read;
    if (configuration) read = configuration_from_wifi(*configuration);
    apply_device_configuration(*model_, mac, generation, read, error);
}

void GlobalsWifiSink::apply_alias_result(const std::string& mac, const std::string& alias, bool success) {
    auto* d = model_->device_state();
    if (!d) return;
    d->set_alias_result_device(q(mac));
    d->set_alias_result_alias(q(alias));
    // The recorder took the alias: the database stores it too.
    if (success) Q_EMIT d->confirm_alias(q(mac), q(alias));
    // The fields are set before the sequence is bumped, so a watcher of alias_result_seq sees this
    // result's device, alias and code. A repeated code still changes the sequence.
    d->set_alias_result_code(success ? QStringLiteral("OK_ALIAS") : QStringLiteral("ERR_ALIAS"));
    d->set_alias_result_seq(d->alias_result_seq() + 1);
}

void GlobalsWifiSink::apply_event_fetch_progress(size_t rows) {
    if (auto* w = model_->window()) w->set_fetched_event_count(static_cast<int32_t>(rows));
}

void GlobalsWifiSink::apply_fetched_events(const std::string& identity, const std::vector<wifi::FetchedEventRow>& rows,
                                           size_t refused) {
    auto* w = model_->window();
    if (!w) return;
    // The fetch popup counts them with the events registration refuses.
    w->set_invalid_event_count(static_cast<int32_t>(std::min<size_t>(refused, INT32_MAX)));
    // The port lives only for this call, so the library must not keep it.
    WindowFetchedEvents window(*model_);
    wifi::apply_wifi_read_events(model_->rows(), identity, rows, event_issue, window);
}

void GlobalsWifiSink::report_event_fetch_failure(const std::string&, FetchFailure why) {
    // Only the failure code reaches the window; the identity is not passed on.
    if (auto* w = model_->window()) w->app_window_invoke_events_fetch_failed(fetch_failure_code(why));
}

void GlobalsWifiSink::update_failed(const std::string& mac) {
    if (auto* w = model_->window()) w->app_window_invoke_firmware_update_failed(q(mac));
}

void GlobalsWifiSink::apply_ota_started(const std::string& mac) {
    // Starting resets every progress and result field, so a row that failed or finished before
    // shows a fresh write.
    model_->update_firmware_info(mac, [](DeviceInfo& row) {
        row.writing = true;
        row.restarting = false;
        row.update_confirmed = false;
        row.write_progress = 0;
        row.firmware_update_progress = 0;
        row.firmware_update_text.clear();
    });
}

void GlobalsWifiSink::apply_ota_failed(const std::string& mac, const std::string& message) {
    // Clears writing but leaves restarting as it was; the message stays in the row, and the window
    // is told separately.
    model_->update_firmware_info(mac, [&](DeviceInfo& row) {
        row.writing = false;
        row.firmware_update_text = message;
    });
    update_failed(mac);
}

void GlobalsWifiSink::apply_ota_progress(const std::string& mac, int percent) {
    model_->update_firmware_info(mac, [percent](DeviceInfo& row) { row.write_progress = percent; });
}

void GlobalsWifiSink::apply_ota_transferred(const std::string& mac) {
    // From here firmware_update_progress counts the restart wait: it is reset to 0, and
    // apply_ota_reboot_wait then stores seconds in it.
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
        row.restarting = false;
        row.firmware_update_progress = 100;
        row.update_available = false;
        row.update_confirmed = true;
        row.firmware_update_text.clear();
        row.firmware_number = sw_version;
        // The shown version is rebuilt from the number, replacing any text discovery stored; for
        // example, sw_version 3 gives "1.0.4".
        row.current_version_str = displayed_firmware_version(sw_version);
    });
    if (auto* w = model_->window()) w->app_window_invoke_firmware_update_complete(q(mac));
}

void GlobalsWifiSink::apply_ota_not_confirmed(const std::string& mac, const std::string& message) {
    // Unlike apply_ota_failed, this also clears restarting, so a row left restarting after the
    // transfer stops showing the wait.
    model_->update_firmware_info(mac, [&](DeviceInfo& row) {
        row.restarting = false;
        row.writing = false;
        row.update_confirmed = false;
        row.firmware_update_text = message;
    });
    update_failed(mac);
}

void GlobalsWifiSink::apply_wifi_scan_result(const std::string& identity,
                                             const std::optional<std::vector<std::string>>& networks,
                                             const std::optional<wifi::WifiStatusResponse>& status) {
    auto* d = model_->device_state();
    if (!d) return;
    // A scan for a recorder the form no longer shows is dropped.
    if (d->wifi_device_mac() != q(identity)) return;
    // The status is stored even when the scan failed, and before the form changes, so the form
    // rules read the current connection.
    if (status) {
        d->set_wifi_connected(status->net_connected);
        d->set_wifi_connected_ssid(q(status->ssid));
    }
    if (!networks) {
        wifi_form_scan_failed(*d);
        return;
    }
    wifi_form_set_networks(*d, *networks);
}

void GlobalsWifiSink::apply_wifi_status(bool net_connected, const std::string& ssid) {
    auto* d = model_->device_state();
    if (!d) return;
    // The status values are stored before the refresh so the form rules read them.
    d->set_wifi_status_state(2);
    d->set_wifi_connected(net_connected);
    d->set_wifi_connected_ssid(q(ssid));
    d->set_wifi_status_loading(false);
    wifi_form_refresh(*d);
}

void GlobalsWifiSink::apply_wifi_status_missing() {
    // Only the loading flag is cleared; the previous connected flag and name stay.
    if (auto* d = model_->device_state()) d->set_wifi_status_loading(false);
}

void GlobalsWifiSink::apply_wifi_save_result(const std::string&, const std::string& status_code) {
    if (auto* w = model_->window()) w->app_window_invoke_wifi_result(q(status_code));
}

void GlobalsWifiSink::apply_new_card(const std::string& mac, const std::string& card) {
    // The card is offered with the recorder's label; the MAC itself is not passed on.
    model_->offer_card(card, model_->device_label(mac));
}

}  // namespace vurnal::handlers
