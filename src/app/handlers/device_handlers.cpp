#include "device_handlers.h"

#include "common/log.h"
#include "device/time/reference_worker.h"
#include "device/time/time_sync_jobs.h"
#include "device_state.h"
#include "file_choices.h"
#include "panel_states.h"
#include "shared_globals.h"
#include "window/main_window.h"

#include <fstream>
#include <iterator>

namespace vurnal::handlers {
namespace {

std::string s(const QString& q) { return q.toStdString(); }

template <class C>
bool send_to(const Sender<C>& sender, C command) {
    return !sender.send(std::move(command)).has_value();
}

}  // namespace

std::optional<int32_t> DeviceHandlers::usb_link(const std::string& mac) const {
    return app::device_row_by_mac(d_.model->rows(), mac);
}

void DeviceHandlers::erase_event_memory(const std::string& mac) {
    bool sent = false;
    if (const auto link = usb_link(mac)) {
        sent = *link == 1 ? send_to<device::LpcCommand>(d_.lpc, device::lpc_command::EraseEvents{mac})
                          : send_to<device::UsbCommand>(d_.usb, device::usb_command::EraseEvents{mac});
    }
    // Not on USB, or the worker is gone: the failure is shown at once.
    if (!sent)
        if (auto* w = d_.model->window()) w->app_window_invoke_erase_flash_result("ERR_ERASE_FLASH");
}

void DeviceHandlers::sync_device_time(const std::string& mac) {
    const auto rows = d_.model->rows();
    device::ManualSyncJob job;
    job.ports = d_.time_ports;
    job.device_key = mac;
    job.wifi_address = d_.wifi.address(mac);
    job.attachment = device::RecorderAttachment::Network;
    for (const auto& r : rows)
        if (r.id == mac) {
            job.attachment = device::attachment_of(r);
            break;
        }
    auto* w = d_.model->window();
    job.ui = device::TimeSyncUi{UiHandle(w ? w->root() : nullptr), d_.time_sync_sink};
    device::queue_time_sync_job(std::move(job));
}

void DeviceHandlers::register_device(const std::string& mac, int32_t model_code, int32_t connection) {
    if (auto r = d_.db->insert_mac(mac, model_code, connection); !r.ok())
        vurnal::log::get()->error("Błąd wysyłania InsertMac: {}", r.error());
}

void DeviceHandlers::delete_device(const std::string& mac) {
    if (auto r = d_.db->delete_device(mac); !r.ok())
        vurnal::log::get()->error("Błąd wysyłania DeleteDevice: {}", r.error());
}

void DeviceHandlers::scan_wifi_networks(const std::string& mac) {
    auto* d = d_.model->device_state();
    if (usb_link(mac) != 2) return;
    if (d) {
        d->set_wifi_device_mac(QString::fromStdString(mac));
        d->set_wifi_scan_failed(false);
        d->set_wifi_scan_done(false);
        d->set_wifi_scanning(true);
    }
    if (!send_to<device::UsbCommand>(d_.usb, device::usb_command::ScanWifiNetworks{mac}) && d) {
        d->set_wifi_scanning(false);
        d->set_wifi_scan_failed(true);
    }
}

void DeviceHandlers::query_wifi_status(const std::string& mac) {
    if (usb_link(mac) == 2) (void)d_.usb.send(device::usb_command::WifiStatus{mac});
}

void DeviceHandlers::read_wifi_data(const std::string& mac) {
    if (usb_link(mac) == 2) (void)d_.usb.send(device::usb_command::ReadWifiData{mac});
}

void DeviceHandlers::import_firmware(const std::string& mac) {
    const bool over_usb = usb_link(mac) == 2;
    std::optional<std::string> address;
    if (!over_usb) {
        address = d_.wifi.address(mac);
        if (!address) return;  // no route: no dialog
    }
    const auto path = app::open_file_dialog({{"Firmware", {"bin"}}}, "import_firmware");
    if (!path) return;
    std::ifstream in(*path, std::ios::binary);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        vurnal::log::get()->error("Błąd odczytu pliku firmware: {}", *path);
        return;
    }
    if (auto* g = d_.model->globals()) {
        const auto rows = d_.model->rows();
        std::string from;
        for (const auto& r : rows)
            if (r.id == mac) {
                from = r.current_version_str;
                break;
            }
        g->device_panel()->open_firmware_panel(QString::fromStdString(mac),
                                               QString::fromStdString(app::device_label_for_mac(rows, mac)),
                                               QString::fromStdString(from),
                                               g->ui_texts()->property("lbl_firmware_unknown_version").toString());
    }
    d_.model->update_firmware_info(mac, [](DeviceInfo& row) {
        row.firmware_update_text.clear();
        row.firmware_update_progress = 0;
        row.write_progress = 0;
        row.restarting = false;
        row.writing = false;
        row.update_confirmed = false;
    });
    bool sent;
    if (over_usb) {
        sent = send_to<device::UsbCommand>(d_.usb, device::usb_command::FirmwareUpdate{mac, std::move(image), std::nullopt});
    } else {
        sent = d_.wifi.send(wifi::StartFirmwareUpdate{*address, mac, std::move(image), std::nullopt});
    }
    // The panel is open: a command no worker took ends it as failed.
    if (!sent)
        if (auto* w = d_.model->window()) w->app_window_invoke_firmware_update_failed(QString::fromStdString(mac));
}

void DeviceHandlers::connect_to(QObject* owner) {
    auto* d = d_.model->device_state();
    if (!d) return;
    using globals::DeviceState;
    QObject::connect(d, &DeviceState::erase_event_memory, owner, [this](const QString& m) { erase_event_memory(s(m)); });
    QObject::connect(d, &DeviceState::sync_device_time, owner, [this](const QString& m) { sync_device_time(s(m)); });
    QObject::connect(d, &DeviceState::insert_device, owner,
                     [this](const QString& m, int model, int conn) { register_device(s(m), model, conn); });
    QObject::connect(d, &DeviceState::import_firmware, owner, [this](const QString& m) { import_firmware(s(m)); });
    QObject::connect(d, &DeviceState::delete_device, owner, [this](const QString& m) { delete_device(s(m)); });
    QObject::connect(d, &DeviceState::scan_wifi_networks, owner, [this](const QString& m) { scan_wifi_networks(s(m)); });
    QObject::connect(d, &DeviceState::query_wifi_status, owner, [this](const QString& m) { query_wifi_status(s(m)); });
    QObject::connect(d, &DeviceState::read_wifi_data, owner, [this](const QString& m) { read_wifi_data(s(m)); });
}

}  // namespace vurnal::handlers
