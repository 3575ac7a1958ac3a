/*
 * Turns the recorder form signals of the device global into commands: alias saves and
 * confirmations, Wi-Fi network saves and resets, and the desk reader action. A command goes over
 * USB when the recorder's row code is 2, and otherwise to its Wi-Fi address; an alias with neither
 * route is written to the database alone. Outcomes return to the UI through the device global's
 * alias result fields, or through a window call that carries a code string. connect_to wires these
 * handlers once the device global exists, and it also installs the Wi-Fi form callbacks and the
 * configuration handlers.
 */
#include "form_handlers.h"

#include "battery_poll.h"
#include "common/log.h"
#include "device/frames.h"
#include "device_state.h"
#include "shared_globals.h"
#include "wifi_form_handlers.h"
#include "window/main_window.h"

#include <exception>

namespace vurnal::handlers {
namespace {

std::string s(const QString& q) { return q.toStdString(); }

// Sender::send yields a value on failure, which is how the other send calls here read it. True
// means the command was handed over.
template <class C>
bool send_to(const Sender<C>& sender, C command) {
    return !sender.send(std::move(command)).has_value();
}

}  // namespace

bool valid_wifi_network(const std::string& ssid, const std::string& password) {
    // Sizes are counted in bytes. A 7-byte password is refused, and an empty one passes as no
    // password.
    if (ssid.empty() || ssid.size() > 32) return false;
    return password.empty() || (password.size() >= 8 && password.size() <= 63);
}

// Row code 2 means a USB link. A MAC with no row gives no value, which never equals 2.
std::optional<int32_t> FormHandlers::usb_link(const std::string& mac) const {
    return app::device_row_by_mac(d_.model->rows(), mac);
}

void FormHandlers::show_alias_result(const std::string& mac, const std::string& alias, bool ok) {
    auto* d = d_.model->device_state();
    if (!d) return;
    d->set_alias_result_device(QString::fromStdString(mac));
    d->set_alias_result_alias(QString::fromStdString(alias));
    d->set_alias_result_code(ok ? QStringLiteral("OK_ALIAS") : QStringLiteral("ERR_ALIAS"));
    // The sequence is set last and counted up, so the UI sees every outcome, even one equal to the
    // previous one.
    d->set_alias_result_seq(d->alias_result_seq() + 1);
}

void FormHandlers::show_wifi_result(const char* code) {
    if (auto* w = d_.model->window()) w->app_window_invoke_wifi_result(QString::fromLatin1(code));
}

void FormHandlers::save_alias(const std::string& mac, const std::string& alias, bool confirmed) {
    auto* d = d_.model->device_state();
    if (!d) return;
    const auto rows = d_.model->rows();
    // While the configuration popup shows this recorder and it cannot take commands yet, the save
    // fails at once and no route is tried.
    if (d->config_open() && s(d->panel_device_mac()) == mac && !device_command_ready(rows, mac)) {
        show_alias_result(mac, alias, false);
        return;
    }
    // Longer than the recorder stores: refused whole, so that vurnal.db never
    // keeps an alias the recorder cut.
    if (alias.size() > device::kAliasMaxBytes) {
        vurnal::log::get()->warn("Alias dłuższy niż {} bajtów — nie wysłano", device::kAliasMaxBytes);
        show_alias_result(mac, alias, false);
        return;
    }
    // An empty alias, or one already confirmed, skips the duplicate search. The recorder's own row
    // never counts as a duplicate.
    if (!confirmed && !alias.empty()) {
        for (const auto& r : rows) {
            if (r.id == mac || r.alias != alias) continue;
            // Another recorder has it: the popup asks and raises the edit again, confirmed.
            d->set_alias_edit_seq(d->alias_edit_seq() + 1);
            return;
        }
    }
    auto log = vurnal::log::get();
    // The routes are tried in order: USB, then Wi-Fi by address. A command that was handed over
    // shows no result here; only a failed send does. With neither link, the database alone is
    // updated and its outcome is shown.
    if (app::device_row_by_mac(rows, mac) == 2) {
        if (!send_to<device::UsbCommand>(d_.usb, device::usb_command::SaveAlias{mac, alias})) {
            log->error("Błąd wysyłania SaveAlias: {}", kChannelClosedText);
            show_alias_result(mac, alias, false);
        }
        return;
    }
    if (auto address = d_.wifi.address(mac)) {
        if (!d_.wifi.send(wifi::SetAlias{alias, *address, mac})) {
            log->error("Błąd wysyłania SetAlias: {}", kChannelClosedText);
            show_alias_result(mac, alias, false);
        }
        return;
    }
    const auto r = d_.db->update_alias(mac, alias);
    if (!r.ok()) log->error("Błąd wysyłania UpdateAlias: {}", r.error());
    show_alias_result(mac, alias, r.ok());
}

void FormHandlers::alias_confirmed(const std::string& mac, const std::string& alias) {
    // The configuration popup's title names the recorder's stored alias.
    if (auto* d = d_.model->device_state(); d && d_.model->window() && s(d->panel_device_mac()) == mac)
        d->set_config_device_alias(QString::fromStdString(alias));
    // The database is updated whether or not the popup shows this recorder.
    if (auto r = d_.db->update_alias(mac, alias); !r.ok())
        vurnal::log::get()->error("Błąd wysyłania UpdateAlias (potwierdzony): {}", r.error());
}

void FormHandlers::save_wifi_network(const std::string& mac, const std::string& ssid, const std::string& password) {
    if (!d_.model->device_state()) return;
    if (!valid_wifi_network(ssid, password)) {
        show_wifi_result("INVALID_WIFI");
        return;
    }
    bool sent = false;
    if (usb_link(mac) == 2) {
        sent = send_to<device::UsbCommand>(d_.usb, device::usb_command::SaveWifiNetwork{mac, ssid, password});
    } else if (auto address = d_.wifi.address(mac)) {
        // The Wi-Fi command carries the address but not the MAC.
        sent = d_.wifi.send(wifi::SetWifiNetwork{*address, ssid, password});
    }
    // No route, or no worker took it: the recorder cannot be reached now.
    if (!sent) show_wifi_result("MUST_CONN_SAVE");
}

void FormHandlers::reset_wifi(const std::string& mac) {
    if (!d_.model->device_state()) return;
    // Only a USB link is tried. Any other recorder gets ERR_WIFI_RESET without a send.
    const bool sent = usb_link(mac) == 2 && send_to<device::UsbCommand>(d_.usb, device::usb_command::WifiReset{mac});
    if (!sent) show_wifi_result("ERR_WIFI_RESET");
}

void FormHandlers::desk_reader_action(const std::string& tile_id) {
    // An empty callback makes the action do nothing.
    if (!d_.desk_reader_settings) return;
    try {
        d_.desk_reader_settings(tile_id);
    } catch (const std::exception& e) {
        // The reconfiguration thread could not start; the reader stays as it is.
        vurnal::log::get("keyboard_rfid")->error("Nie można uruchomić rekonfiguracji czytnika RFID: {}", e.what());
    }
}

void FormHandlers::connect_to(QObject* owner) {
    // Nothing is connected without the device global. Every lambda captures this, so this object
    // must outlive the connections, which end with owner or with the device global.
    auto* d = d_.model->device_state();
    if (!d) return;
    using globals::DeviceState;
    QObject::connect(d, &DeviceState::edit_alias, owner, [this, d](const QString& m, const QString& a) {
        // The flag is cleared before save_alias runs. The next edit therefore starts unconfirmed,
        // even when the save returns early.
        const bool confirmed = d->alias_edit_flag();
        d->set_alias_edit_flag(false);
        save_alias(s(m), s(a), confirmed);
    });
    QObject::connect(d, &DeviceState::confirm_alias, owner,
                     [this](const QString& m, const QString& a) { alias_confirmed(s(m), s(a)); });
    QObject::connect(d, &DeviceState::save_wifi_network, owner, [this, d](const QString& m, const QString& ssid) {
        // The password is read from the form's global at the moment the signal arrives.
        save_wifi_network(s(m), s(ssid), s(d->wifi_password()));
    });
    QObject::connect(d, &DeviceState::reset_wifi, owner, [this](const QString& m) { reset_wifi(s(m)); });
    QObject::connect(d, &DeviceState::desk_reader_action, owner, [this](const QString& t) { desk_reader_action(s(t)); });
    wifi_form_install_callbacks(d_.model, owner);
    config_.connect_to(owner);
}

}  // namespace vurnal::handlers
