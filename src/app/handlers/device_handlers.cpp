/*
 * Carries out the device global's callbacks on recorders. connect_to binds each DeviceState
 * signal, and the device panel's firmware check, to a method that converts the QString MAC and
 * acts on it. Most methods first check window_available. They then choose a path with
 * route_device_command over the current model rows and the Wi-Fi link, and send the command on the
 * USB (CDC) channel, the LPC (HID) channel or over the network. When nothing could be sent, the
 * method moves the UI straight to its failed or idle state. Database writes go through the
 * DeviceDbPort and only log a failure.
 */
#include "device_handlers.h"

#include "wifi_form_handlers.h"

#include "common/fetch_failure.h"
#include "common/log.h"
#include "device/time/reference_worker.h"
#include "device/time/time_sync_jobs.h"
#include "device_route.h"
#include "device_state.h"
#include "panel_states.h"
#include "shared_globals.h"
#include "window/main_window.h"

namespace vurnal::handlers {
namespace {

std::string s(const QString& q) { return q.toStdString(); }
QString q(const std::string& s) { return QString::fromStdString(s); }

template <class C>
bool send_to(const Sender<C>& sender, C command) {
    // A send counts as done when it returns an empty optional; any returned value is taken as
    // failure.
    return !sender.send(std::move(command)).has_value();
}

}  // namespace

bool DeviceHandlers::window_available() const {
    auto* w = d_.model->window();
    // Both a live window and the device state are required, because the handlers write into the
    // state or raise window callbacks; without them the handlers return at once.
    return w && w->alive() && d_.model->device_state();
}

void DeviceHandlers::sync_time(const std::string& mac) {
    if (!window_available()) return;
    device::ManualSyncJob job;
    job.ports = d_.time_ports;
    job.device_key = mac;
    // The job picks the worker itself: HID, CDC, else the network address.
    const auto link = app::device_row_by_mac(rows(), mac);
    // device_row_by_mac gives the row's USB link kind. An empty result means Network, 1 means HID,
    // and any other value means CDC.
    job.attachment = !link     ? device::RecorderAttachment::Network
                     : *link == 1 ? device::RecorderAttachment::UsbHid
                                  : device::RecorderAttachment::UsbCdc;
    job.wifi_address = d_.wifi.address(mac);
    // The job reports its progress to time_sync_sink through a handle on the window's root.
    job.ui = device::TimeSyncUi{UiHandle(d_.model->window()->root()), d_.time_sync_sink};
    device::queue_time_sync_job(std::move(job));
}

void DeviceHandlers::fetch_device_events(const std::string& mac) {
    if (!window_available()) return;
    auto* w = d_.model->window();
    w->raise("show_get_events_popup");
    // The count is reset before the fetch starts, so the popup never shows the previous recorder's
    // number.
    w->set_fetched_event_count(0);
    // Without a route nothing would ever end the progress popup: the failure
    // popup replaces it and lets the user go on.
    if (!d_.fetch_device_events || !d_.fetch_device_events(mac))
        w->app_window_invoke_events_fetch_failed(fetch_failure_code(FetchFailure::LinkLost));
}

void DeviceHandlers::scan_wifi_networks(const std::string& mac) {
    if (!window_available()) return;
    auto* d = d_.model->device_state();
    d->set_wifi_device_mac(q(mac));
    d->set_wifi_scan_failed(false);
    d->set_wifi_scan_done(false);
    // The scan flags are reset before the request, so a previous scan's done or failed state is
    // not shown while this one runs.
    d->set_wifi_scanning(true);
    // With HidCommand::Absent only Cdc and Network routes send anything here; any other route kind
    // leaves sent false.
    const auto route = route_device_command(rows(), d_.wifi, mac, HidCommand::Absent);
    bool sent = false;
    if (route.kind == DeviceRoute::Kind::Cdc)
        sent = send_to<device::UsbCommand>(d_.usb, device::usb_command::ScanWifiNetworks{mac});
    else if (route.kind == DeviceRoute::Kind::Network)
        sent = d_.wifi.send(wifi::ScanWifiNetworks{route.address});
    // No answer will come: the scan ends as failed instead of running on.
    if (!sent) wifi_form_scan_failed(*d);
}

void DeviceHandlers::query_wifi_status(const std::string& mac) {
    if (!window_available()) return;
    auto* d = d_.model->device_state();
    // The status fields are cleared first, so an old SSID or text is not shown while the new
    // status loads.
    d->set_wifi_status_state(0);
    d->set_wifi_connected(false);
    d->set_wifi_connected_ssid({});
    d->set_wifi_status_text_a({});
    d->set_wifi_status_text_b({});
    d->set_wifi_status_loading(true);
    const auto route = route_device_command(rows(), d_.wifi, mac, HidCommand::Absent);
    bool sent = false;
    if (route.kind == DeviceRoute::Kind::Cdc) {
        // State 1 is set only on the CDC path and before sending; on the network path the state
        // stays 0.
        d->set_wifi_status_state(1);
        sent = send_to<device::UsbCommand>(d_.usb, device::usb_command::WifiStatus{mac});
    } else if (route.kind == DeviceRoute::Kind::Network) {
        sent = d_.wifi.send(wifi::WifiStatus{route.address});
    }
    // Nothing went out, so loading stops and the state returns to 0 instead of waiting for a
    // reply.
    if (!sent) {
        d->set_wifi_status_state(0);
        d->set_wifi_status_loading(false);
    }
}

void DeviceHandlers::read_wifi_data(const std::string& mac) {
    // Only rows whose link kind is 2 get the read. The send's result is ignored, and no UI state
    // changes here.
    if (app::device_row_by_mac(rows(), mac) == 2) (void)d_.usb.send(device::usb_command::ReadWifiData{mac});
}

void DeviceHandlers::set_wifi_popup_open(bool open) {
    // popup_open lives in the Wi-Fi link's shared state and is written with an atomic store;
    // without shared state the call does nothing.
    if (d_.wifi.shared) d_.wifi.shared->popup_open.store(open);
}

void DeviceHandlers::insert_mac(const std::string& mac, int32_t model_code, int32_t connection) {
    // The result is checked only to log a failure; the UI is not told.
    if (auto r = d_.db->insert_mac(mac, model_code, connection); !r.ok()) log_send_failure("InsertMac", r.error());
}

void DeviceHandlers::must_update_firmware() {
    if (!window_available()) return;
    // The code is handed to the window's Wi-Fi result callback as its result string.
    d_.model->window()->app_window_invoke_wifi_result("MUST_UPDATE_FIRMWARE");
}

void DeviceHandlers::erase_event_memory(const std::string& mac) {
    if (!window_available()) return;
    // HidCommand::Present lets the route be Hid, which goes to the LPC channel; a Cdc route goes
    // to the USB channel.
    const auto route = route_device_command(rows(), d_.wifi, mac, HidCommand::Present);
    bool sent = false;
    if (route.kind == DeviceRoute::Kind::Hid)
        sent = send_to<device::LpcCommand>(d_.lpc, device::lpc_command::EraseEvents{mac});
    else if (route.kind == DeviceRoute::Kind::Cdc)
        sent = send_to<device::UsbCommand>(d_.usb, device::usb_command::EraseEvents{mac});
    // Not on USB (clearing is not offered over the network), or the worker is
    // gone: the failure is shown at once.
    if (!sent) d_.model->window()->app_window_invoke_erase_flash_result("ERR_ERASE_FLASH");
}

void DeviceHandlers::delete_device(const std::string& mac) {
    if (auto r = d_.db->delete_device(mac); !r.ok()) log_send_failure("DeleteDevice", r.error());
}

void DeviceHandlers::connect_to(QObject* owner) {
    auto* d = d_.model->device_state();
    if (!d) return;
    using globals::DeviceState;
    // Each lambda captures this. Because owner is the connection's context, Qt disconnects the
    // lambda when owner is destroyed.
    QObject::connect(d, &DeviceState::sync_device_time, owner, [this](const QString& m) { sync_time(s(m)); });
    QObject::connect(d, &DeviceState::device_command_a, owner, [this](const QString& m) { fetch_device_events(s(m)); });
    QObject::connect(d, &DeviceState::scan_wifi_networks, owner, [this](const QString& m) { scan_wifi_networks(s(m)); });
    QObject::connect(d, &DeviceState::query_wifi_status, owner, [this](const QString& m) { query_wifi_status(s(m)); });
    QObject::connect(d, &DeviceState::read_wifi_data, owner, [this](const QString& m) { read_wifi_data(s(m)); });
    QObject::connect(d, &DeviceState::device_toggle, owner, [this](bool open) { set_wifi_popup_open(open); });
    QObject::connect(d, &DeviceState::insert_device, owner,
                     [this](const QString& m, int model, int conn) { insert_mac(s(m), model, conn); });
    QObject::connect(d, &DeviceState::force_firmware_update, owner, [this] { must_update_firmware(); });
    QObject::connect(d, &DeviceState::import_firmware, owner, [this](const QString& m) { firmware_from_file(s(m)); });
    QObject::connect(d, &DeviceState::erase_event_memory, owner, [this](const QString& m) { erase_event_memory(s(m)); });
    QObject::connect(d, &DeviceState::delete_device, owner, [this](const QString& m) { delete_device(s(m)); });
    // The firmware check comes from the device panel, not from DeviceState, and is connected only
    // when the model has globals.
    if (auto* g = d_.model->globals())
        QObject::connect(g->device_panel(), &globals::DevicePanel::check_firmware, owner,
                         [this](const QString& m) { update_firmware(s(m)); });
}

}  // namespace vurnal::handlers
