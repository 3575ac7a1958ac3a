// Firmware updates and their progress popup, for the device handlers.
#include "common/log.h"
#include "device_handlers.h"
#include "device_state.h"
#include "file_choices.h"
#include "panel_states.h"
#include "shared_globals.h"
#include "window/main_window.h"

#include <QFile>

namespace vurnal::handlers {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The whole file, or the error that kept it from being read.
std::optional<std::vector<uint8_t>> read_whole_file(const std::string& path, std::string& error) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString().toStdString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // readAll can fail after a successful open. Without this check, a failed read would pass on as
    // a short or empty image.
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString().toStdString();
        return std::nullopt;
    }
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace

void DeviceHandlers::fill_firmware_panel(const std::string& mac, bool from_service) {
    auto* g = d_.model->globals();
    if (!g) return;
    // The row pointer set below points into this local copy, so it must not be used once `all` is
    // gone.
    const auto all = rows();
    const DeviceInfo* row = nullptr;
    for (const auto& r : all)
        if (r.id == mac) {
            row = &r;
            break;
        }
    // With no row for this MAC, the current version is empty text. The target is the row's
    // available version only for a service update; a file update shows the UI's unknown-version
    // label instead.
    const std::string from = row ? row->current_version_str : std::string();
    const QString to = from_service ? q(row ? row->available_version_str : std::string())
                                    : g->ui_texts()->property("lbl_firmware_unknown_version").toString();
    g->device_panel()->open_firmware_panel(q(mac), q(app::device_label_for_mac(all, mac)), q(from), to,
                                           from_service);
    // The row's firmware state is reset to Check for a service update and to Upload for a file
    // update.
    d_.model->update_firmware_info(mac, [from_service](DeviceInfo& r) {
        app::reset_firmware_state(r, from_service ? app::FirmwareReset::Check : app::FirmwareReset::Upload);
    });
}

void DeviceHandlers::firmware_not_sent(const std::string& mac, bool over_network) {
    // Discovery waits for a transfer that will not come: let it run again.
    if (over_network && d_.wifi.shared) d_.wifi.shared->ota_pending.store(false);
    // The panel is already open at this point, because both callers call fill_firmware_panel
    // before sending.
    if (auto* w = d_.model->window()) w->app_window_invoke_firmware_update_failed(q(mac));
}

void DeviceHandlers::update_firmware(const std::string& mac) {
    if (!window_available()) return;
    const auto all = rows();
    const int32_t model = app::device_model_for_mac(all, mac, 0);
    std::optional<std::string> address;
    // Row code 2 is the USB link, as in firmware_from_file. Any other recorder is looked up for a
    // Wi-Fi address, and ota_pending is raised only when one is found. Without an address the
    // download is still sent, with no address in it.
    if (app::device_row_by_mac(all, mac) != 2) {
        address = d_.wifi.address(mac);
        if (address && d_.wifi.shared) d_.wifi.shared->ota_pending.store(true);
    }
    fill_firmware_panel(mac, true);
    // send yields a value only on failure, so `sent` is true when the update worker exists and
    // took the command. A missing worker counts as not sent.
    const bool sent = d_.update && !d_.update->send(update::DownloadFirmware{mac, address, static_cast<uint32_t>(model)});
    // over_network matches the case in which ota_pending may have been raised above, so only that
    // case lowers it again.
    if (!sent) firmware_not_sent(mac, address.has_value());
}

void DeviceHandlers::firmware_from_file(const std::string& mac) {
    if (!window_available()) return;
    const bool over_usb = app::device_row_by_mac(rows(), mac) == 2;
    std::optional<std::string> address;
    if (!over_usb) {
        address = d_.wifi.address(mac);
        if (!address) return;  // no route: no dialog
    }
    const auto path = app::open_file_dialog({{"Firmware", {"bin"}}}, "import_firmware");
    if (!path) return;
    std::string error;
    // A file that cannot be read is only logged, and no panel opens.
    auto image = read_whole_file(*path, error);
    if (!image) {
        vurnal::log::get()->error("Błąd odczytu pliku firmware: {}", error);
        return;
    }
    // This is checked again because the window may have gone while the dialog was open and the
    // file was read.
    if (!window_available()) return;
    fill_firmware_panel(mac, false);
    bool sent;
    if (over_usb) {
        // The USB send yields a value only on failure. The image is moved into the command.
        sent = !d_.usb.send(device::usb_command::FirmwareUpdate{mac, std::move(*image), std::nullopt}).has_value();
    } else {
        // ota_pending is raised before the Wi-Fi send, and firmware_not_sent lowers it again if
        // the send fails.
        if (d_.wifi.shared) d_.wifi.shared->ota_pending.store(true);
        sent = d_.wifi.send(wifi::StartFirmwareUpdate{*address, mac, std::move(*image), std::nullopt});
    }
    if (!sent) firmware_not_sent(mac, !over_usb);
}

}  // namespace vurnal::handlers
