#include "form_handlers.h"

#include "common/log.h"
#include "device_state.h"
#include "shared_globals.h"
#include "window/main_window.h"

namespace vurnal::handlers {
namespace {

std::string s(const QString& q) { return q.toStdString(); }

template <class C>
bool send_to(const Sender<C>& sender, C command) {
    return !sender.send(std::move(command)).has_value();
}

}  // namespace

std::optional<int32_t> FormHandlers::usb_link(const std::string& mac) const {
    return app::device_row_by_mac(d_.model->rows(), mac);
}

void FormHandlers::show_alias_result(const std::string& mac, const std::string& alias, bool ok) {
    auto* d = d_.model->device_state();
    if (!d) return;
    d->set_alias_result_device(QString::fromStdString(mac));
    d->set_alias_result_alias(QString::fromStdString(alias));
    d->set_alias_result_code(ok ? QStringLiteral("OK_ALIAS") : QStringLiteral("ERR_ALIAS"));
    d->set_alias_result_seq(d->alias_result_seq() + 1);
}

void FormHandlers::save_alias(const std::string& mac, const std::string& alias) {
    auto log = vurnal::log::get();
    if (usb_link(mac) == 2) {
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
    if (auto r = d_.db->update_alias(mac, alias); !r.ok())
        vurnal::log::get()->error("Błąd wysyłania UpdateAlias (potwierdzony): {}", r.error());
}

void FormHandlers::reset_wifi(const std::string& mac) {
    const bool sent = usb_link(mac) == 2 && send_to<device::UsbCommand>(d_.usb, device::usb_command::WifiReset{mac});
    if (!sent)
        if (auto* w = d_.model->window()) w->app_window_invoke_wifi_result("ERR_WIFI_RESET");
}

void FormHandlers::desk_reader_action(const std::string& tile_id) {
    if (d_.desk_reader_settings) d_.desk_reader_settings(tile_id);
}

void FormHandlers::connect_to(QObject* owner) {
    auto* d = d_.model->device_state();
    if (!d) return;
    using globals::DeviceState;
    QObject::connect(d, &DeviceState::edit_alias, owner,
                     [this](const QString& m, const QString& a) { save_alias(s(m), s(a)); });
    QObject::connect(d, &DeviceState::confirm_alias, owner,
                     [this](const QString& m, const QString& a) { alias_confirmed(s(m), s(a)); });
    QObject::connect(d, &DeviceState::reset_wifi, owner, [this](const QString& m) { reset_wifi(s(m)); });
    QObject::connect(d, &DeviceState::desk_reader_action, owner, [this](const QString& t) { desk_reader_action(s(t)); });
}

}  // namespace vurnal::handlers
