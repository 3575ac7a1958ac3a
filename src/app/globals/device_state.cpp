/*
 * Holds the device screens' state as properties and derives a few values from them whenever their
 * inputs change. The constructor connects change signals so that the idle-brightness slider and
 * the two Wi-Fi form flags are recomputed. The Wi-Fi flags behave like bindings: they follow the
 * form until a setter writes them, and after that they stay fixed for the life of the object.
 * replace_device_mac renames a recorder everywhere this global keeps its MAC.
 */
#include "device_state.h"

#include <algorithm>

namespace vurnal::globals {

DeviceState::DeviceState(QObject* parent) : GlobalBase(parent) {
    // The idle slider follows the brightness values while idle dimming is on.
    connect(this, &DeviceState::brightnessChanged, this, &DeviceState::update_idle_slider);
    // The idle brightness affects the slider only while idle dimming is on. Otherwise the slider
    // already follows the brightness.
    connect(this, &DeviceState::idle_brightnessChanged, this, [this] {
        if (idle()) update_idle_slider();
    });
    connect(this, &DeviceState::idleChanged, this, &DeviceState::update_idle_slider);

    connect(this, &DeviceState::wifi_ssidChanged, this, &DeviceState::evaluate_wifi_bindings);
    connect(this, &DeviceState::wifi_connectedChanged, this, &DeviceState::evaluate_wifi_bindings);
    connect(this, &DeviceState::wifi_connected_ssidChanged, this, &DeviceState::evaluate_wifi_bindings);
    // Computes the initial flag values from the property defaults, since no change signal has
    // fired yet.
    evaluate_wifi_bindings();
}

QList<QByteArray> DeviceState::desk_reader_fields() {
    return {"id", "name", "config_ok", "connect_failed", "connecting", "declined"};
}

void DeviceState::update_idle_slider() {
    // For example, brightness 10 with idle brightness 4 gives 4 while idle and 10 otherwise.
    const int value = idle() ? std::min(brightness(), idle_brightness()) : brightness();
    set_idle_brightness_slider(static_cast<double>(value));
}

void DeviceState::evaluate_wifi_bindings() {
    const QString& ssid = m_wifi_ssid;
    const bool other_network = ssid != m_wifi_connected_ssid;
    if (wifi_save_bound_) {
        // Connected to network "A" with "B" typed in the form: both flags are true. With "A"
        // typed: both are false. Disconnected with any non-empty name: save is enabled and there
        // is no warning.
        const bool value = !ssid.isEmpty() && (!m_wifi_connected || other_network);
        if (value != wifi_save_enabled_) {
            wifi_save_enabled_ = value;
            Q_EMIT wifi_save_enabledChanged();
        }
    }
    if (wifi_switch_bound_) {
        const bool value = m_wifi_connected && !ssid.isEmpty() && other_network;
        if (value != wifi_switch_warning_) {
            wifi_switch_warning_ = value;
            Q_EMIT wifi_switch_warningChanged();
        }
    }
}

void DeviceState::set_wifi_save_enabled(bool value) {
    // The binding is dropped even when the value is unchanged, so any write detaches the flag from
    // the form for good.
    wifi_save_bound_ = false;
    if (value == wifi_save_enabled_) return;
    wifi_save_enabled_ = value;
    Q_EMIT wifi_save_enabledChanged();
}

void DeviceState::set_wifi_switch_warning(bool value) {
    // Likewise, any write stops automatic updates of the warning.
    wifi_switch_bound_ = false;
    if (value == wifi_switch_warning_) return;
    wifi_switch_warning_ = value;
    Q_EMIT wifi_switch_warningChanged();
}

namespace {
void rekey_rows(DeviceInfoModel& model, const std::string& old_id, const std::string& new_id) {
    for (int i = 0; i < model.count(); ++i) {
        const device::DeviceInfo* row = model.row(i);
        // Every row with the old id is renamed, not just the first. Each change goes through
        // update_row, so views get dataChanged for that row.
        if (row->id != old_id) continue;
        device::DeviceInfo copy = *row;
        copy.id = new_id;
        model.update_row(i, std::move(copy));
    }
}
}  // namespace

void DeviceState::replace_device_mac(const QString& old_mac, const QString& new_mac) {
    // An empty old MAC or an unchanged MAC does nothing. An empty new MAC is still applied.
    if (old_mac.isEmpty() || old_mac == new_mac) return;
    const std::string old_id = old_mac.toStdString();
    const std::string new_id = new_mac.toStdString();
    rekey_rows(*devices(), old_id, new_id);
    rekey_rows(*firmware_updates(), old_id, new_id);
    // Only the MAC properties that currently hold the old MAC are rewritten, each through its own
    // setter.
    auto swap = [&](const QString& current, auto setter) {
        if (current == old_mac) (this->*setter)(new_mac);
    };
    swap(panel_device_mac(), &DeviceState::set_panel_device_mac);
    swap(fetch_device_mac(), &DeviceState::set_fetch_device_mac);
    swap(wifi_device_mac(), &DeviceState::set_wifi_device_mac);
    swap(popup_device_mac_a(), &DeviceState::set_popup_device_mac_a);
    swap(popup_device_mac_b(), &DeviceState::set_popup_device_mac_b);
}

}  // namespace vurnal::globals
