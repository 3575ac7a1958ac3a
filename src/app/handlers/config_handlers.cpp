/*
 * Connects the display-settings panel of the device global to device configuration requests. Each
 * user action arrives as a signal and becomes a ConfigurationChange, or none for a full read. It
 * then goes through send_configuration_change, which gates it on the panel's capability flags and
 * the device's readiness, shows it on the panel at once, and sends it over USB or Wi-Fi. Replies
 * come back through apply_device_configuration. Both directions copy the global into a
 * device::ConfigPanel, let the device-layer function change that snapshot, and write it back
 * whole.
 */
#include "config_handlers.h"

#include "battery_poll.h"
#include "device_state.h"
#include "window/main_window.h"

#include <algorithm>

namespace vurnal::handlers {
namespace {

using Kind = device::ConfigurationChange::Kind;

std::string s(const QString& q) { return q.toStdString(); }

// The two enums are cast by value; numeric kinds carry their value, and the rest carry a flag from
// on().
wifi::ConfigurationChange to_wifi(const device::ConfigurationChange& c) {
    wifi::ConfigurationChange out;
    out.kind = static_cast<wifi::ConfigurationChange::Kind>(c.kind);
    switch (c.kind) {
    case Kind::Contrast:
    case Kind::Brightness:
    case Kind::IdleBrightness: out.value = c.value; break;
    default: out.flag = c.on(); break;
    }
    return out;
}

device::ConfigurationChange from_wifi(const wifi::ConfigurationChange& c) {
    device::ConfigurationChange out;
    out.kind = static_cast<Kind>(c.kind);
    switch (out.kind) {
    case Kind::Contrast:
    case Kind::Brightness:
    case Kind::IdleBrightness: out.value = c.value; break;
    // Reset carries neither a value nor a flag back.
    case Kind::Reset: break;
    default: out.value = c.flag ? 1 : 0; break;
    }
    return out;
}

void mirror_gates(DeviceModel& model, const globals::DeviceState& d) {
    // Copies the panel's flags 2, 5 and 6 (brightness, simple mode and idle brightness available,
    // per read_config_panel) to the window's UI state.
    if (auto* w = model.window()) w->ui_state_set_config_gates(d.panel_flag_2(), d.panel_flag_5(), d.panel_flag_6());
}

}  // namespace

// Gathers every panel property into one struct so the device-layer functions can work on it
// without Qt types.
device::ConfigPanel read_config_panel(const globals::DeviceState& d) {
    device::ConfigPanel p;
    p.config_mac = s(d.panel_device_mac());
    p.config_request_id = d.panel_request_id();
    p.config_busy = d.panel_loading();
    p.config_error = d.panel_error();
    p.config_loaded = d.panel_flag_1();
    p.config_brightness_available = d.panel_flag_2();
    p.config_flags_available = d.panel_flag_3();
    p.config_has_display = d.panel_flag_4();
    p.config_simple_mode_available = d.panel_flag_5();
    p.config_idle_brightness_available = d.panel_flag_6();
    p.config_simple_model_name = s(d.panel_text());
    p.config_contrast = d.contrast();
    p.config_contrast_slider = d.contrast_slider();
    p.config_brightness_step = d.brightness();
    p.config_brightness_percent = d.brightness_percent();
    p.config_brightness_slider = d.brightness_slider();
    p.config_idle_brightness_step = d.idle_brightness();
    p.config_idle_brightness_slider = d.idle_brightness_slider();
    p.config_idle_dim = d.idle();
    p.config_icons = d.icons();
    p.config_reader_mode = d.reader();
    p.config_undifferentiated = d.undifferentiated();
    p.config_last_event_reminder = d.last_event_reminder();
    p.config_pending_contrast = d.pending_contrast();
    p.config_pending_brightness = d.pending_brightness();
    p.config_pending_idle_brightness = d.pending_idle_brightness();
    p.config_pending_idle_dim = d.pending_idle();
    p.config_pending_icons = d.pending_icons();
    p.config_pending_undifferentiated = d.pending_undifferentiated();
    p.config_pending_last_event_reminder = d.pending_last_event_reminder();
    return p;
}

void write_config_panel(globals::DeviceState& d, const device::ConfigPanel& p) {
    d.set_panel_device_mac(QString::fromStdString(p.config_mac));
    d.set_panel_request_id(p.config_request_id);
    d.set_panel_loading(p.config_busy);
    d.set_panel_error(p.config_error);
    d.set_panel_flag_1(p.config_loaded);
    d.set_panel_flag_2(p.config_brightness_available);
    d.set_panel_flag_3(p.config_flags_available);
    d.set_panel_flag_4(p.config_has_display);
    d.set_panel_flag_5(p.config_simple_mode_available);
    d.set_panel_flag_6(p.config_idle_brightness_available);
    d.set_panel_text(QString::fromStdString(p.config_simple_model_name));
    d.set_contrast(p.config_contrast);
    d.set_contrast_slider(p.config_contrast_slider);
    d.set_idle(p.config_idle_dim);
    d.set_brightness(p.config_brightness_step);
    d.set_brightness_percent(p.config_brightness_percent);
    d.set_brightness_slider(p.config_brightness_slider);
    d.set_idle_brightness(p.config_idle_brightness_step);
    d.set_icons(p.config_icons);
    d.set_reader(p.config_reader_mode);
    d.set_undifferentiated(p.config_undifferentiated);
    d.set_last_event_reminder(p.config_last_event_reminder);
    d.set_pending_contrast(p.config_pending_contrast);
    d.set_pending_brightness(p.config_pending_brightness);
    d.set_pending_idle_brightness(p.config_pending_idle_brightness);
    d.set_pending_idle(p.config_pending_idle_dim);
    d.set_pending_icons(p.config_pending_icons);
    d.set_pending_undifferentiated(p.config_pending_undifferentiated);
    d.set_pending_last_event_reminder(p.config_pending_last_event_reminder);
    // Last: the global recomputes this slider when the values above change.
    d.set_idle_brightness_slider(p.config_idle_brightness_slider);
}

// Applies a local change to the panel only; nothing is sent to the device here.
void apply_configuration_change(DeviceModel& model, const device::ConfigurationChange& change) {
    auto* d = model.device_state();
    if (!d) return;
    // Read, apply, write: the device layer changes only the snapshot, and the write pushes every
    // field back, changed or not.
    auto panel = read_config_panel(*d);
    device::apply_configuration_change(panel, change);
    write_config_panel(*d, panel);
}

void apply_device_configuration(DeviceModel& model, const std::string& mac, int32_t generation,
                                const std::optional<device::Configuration>& configuration, const std::string& error) {
    auto* d = model.device_state();
    if (!d) return;
    auto panel = read_config_panel(*d);
    // A non-empty result names one change the window must show, keyed by raise->key.
    const auto raise = device::apply_device_configuration(panel, mac, generation, configuration, error);
    write_config_panel(*d, panel);
    mirror_gates(model, *d);
    auto* w = model.window();
    if (!raise || !w) return;
    const QString key = QString::fromStdString(raise->key);
    const int v = raise->change.value;
    switch (raise->change.kind) {
    case Kind::Contrast: w->ui_state_invoke_config_contrast(key, v); break;
    case Kind::Brightness: w->ui_state_invoke_config_brightness(key, v); break;
    case Kind::IdleBrightness: w->ui_state_invoke_config_idle_brightness(key, v); break;
    case Kind::Idle: w->ui_state_invoke_config_idle(key, v != 0); break;
    case Kind::Icons: w->ui_state_invoke_config_icons(key, v != 0); break;
    case Kind::Undifferentiated: w->ui_state_invoke_config_undifferentiated(key, v != 0); break;
    case Kind::LastEventReminder: w->ui_state_invoke_config_last_event_reminder(key, v != 0); break;
    // Reader and Reset have no window call here.
    case Kind::Reader:
    case Kind::Reset: break;
    }
}

device::Configuration configuration_from_wifi(const wifi::DisplayConfiguration& c) {
    device::Configuration out;
    out.has_display = c.has_display;
    out.simple_model_name = c.model_label;
    out.contrast = c.contrast_raw;
    // Brightness, idle flags and idle brightness are left unset when the device marks them invalid
    // or absent.
    if (c.brightness_valid) out.brightness = c.brightness_raw;
    if (c.idle_flags_present) out.idle_flags = c.idle_flags;
    if (c.idle_brightness_valid) out.idle_brightness = c.idle_brightness_raw;
    if (c.change) out.applied = from_wifi(*c.change);
    return out;
}

void ConfigHandlers::unavailable(const std::string& mac, int32_t generation) {
    // Reports the device as unavailable for this request's generation, with no configuration.
    apply_device_configuration(*d_.model, mac, generation, std::nullopt, kDeviceUnavailable);
}

bool ConfigHandlers::route(const std::string& mac, const std::optional<device::ConfigurationChange>& change,
                           int32_t generation) {
    const auto rows = d_.model->rows();
    // A result of 2 from device_row_by_mac sends over USB; every other device needs a Wi-Fi
    // address, else the request counts as not sent.
    if (app::device_row_by_mac(rows, mac) == 2)
        return !d_.usb.send(device::usb_command::WriteDisplaySetting{mac, change, static_cast<uint32_t>(generation)})
                    .has_value();
    const auto address = d_.wifi.address(mac);
    if (!address) return false;
    // Stays 0 when no row has this id.
    uint32_t model_code = 0;
    for (const auto& r : rows)
        if (r.id == mac) {
            model_code = static_cast<uint32_t>(r.model_code);
            break;
        }
    std::optional<wifi::ConfigurationChange> wifi_change;
    if (change) wifi_change = to_wifi(*change);
    // True only when the chosen link accepted the request.
    return d_.wifi.send(wifi::ApplyDisplayConfiguration{*address, mac, wifi_change, model_code, generation});
}

void ConfigHandlers::send_configuration_change(const std::string& mac,
                                               const std::optional<device::ConfigurationChange>& requested) {
    auto* d = d_.model->device_state();
    if (!d_.model->window() || !d) return;
    std::optional<device::ConfigurationChange> change = requested;
    // No change means a fresh read: a new request id makes replies to older reads stale, and -1
    // clears every pending value.
    if (!change) {
        d->set_panel_request_id(d->panel_request_id() + 1);
        d->set_pending_contrast(-1);
        d->set_pending_brightness(-1);
        d->set_pending_idle_brightness(-1);
        d->set_pending_idle(-1);
        d->set_pending_icons(-1);
        d->set_pending_undifferentiated(-1);
        d->set_pending_last_event_reminder(-1);
    }
    // Idle brightness never exceeds the current brightness: with brightness 6, a request of 9 is
    // sent as 6.
    if (change && change->kind == Kind::IdleBrightness) change->value = std::min(change->value, d->brightness());
    // Taken after the increment above, so a read uses its new id and a change reuses the current
    // one.
    const int32_t generation = d->panel_request_id();
    const auto rows = d_.model->rows();
    const bool ready = device_command_ready(rows, mac);
    // Availability follows readiness on every call, change or read.
    d->set_panel_available(ready);
    if (!change) {
        // The Wi-Fi tab of the popup follows the basic check of each read.
        d->set_wifi_config_available(ready);
        // The capability flags stay off until the read's answer sets them again.
        d->set_panel_flag_1(false);
        d->set_panel_flag_2(false);
        d->set_panel_flag_3(false);
        d->set_panel_flag_6(false);
        mirror_gates(*d_.model, *d);
    }
    // A device that can't be configured ends any loading at once, and shows an error only when it
    // is also not ready.
    if (!device::device_configurable(rows, mac)) {
        d->set_panel_loading(false);
        d->set_panel_error(!ready);
        return;
    }
    if (change) {
        // Every change needs a loaded configuration; most also need the capability flag of their
        // kind.
        bool allowed = d->panel_flag_1();
        const bool switches = d->panel_flag_3();
        switch (change->kind) {
        case Kind::Contrast: break;
        case Kind::Brightness: allowed = allowed && d->panel_flag_2(); break;
        case Kind::IdleBrightness: allowed = allowed && d->panel_flag_6(); break;
        // Turning idle dimming on needs idle brightness support; turning it off does not.
        case Kind::Idle: allowed = allowed && switches && (!change->on() || d->panel_flag_6()); break;
        case Kind::Icons:
        case Kind::Reader:
        case Kind::Reset: allowed = allowed && switches; break;
        case Kind::Undifferentiated:
        case Kind::LastEventReminder: allowed = allowed && switches && d->panel_flag_5(); break;
        }
        if (!allowed) return;
    }
    if (!ready) {
        unavailable(mac, generation);
        return;
    }
    if (change && d->panel_loading()) {
        // One request in flight: keep the latest value and show it now.
        const int v = change->value;
        const int flag = change->on() ? 1 : 0;
        switch (change->kind) {
        case Kind::Contrast: d->set_pending_contrast(v); break;
        case Kind::Brightness: d->set_pending_brightness(v); break;
        case Kind::IdleBrightness: d->set_pending_idle_brightness(v); break;
        case Kind::Idle: d->set_pending_idle(flag); break;
        case Kind::Icons: d->set_pending_icons(flag); break;
        case Kind::Undifferentiated: d->set_pending_undifferentiated(flag); break;
        case Kind::LastEventReminder: d->set_pending_last_event_reminder(flag); break;
        case Kind::Reader:
        // Reader and Reset have no pending slot, so while loading they are dropped without being
        // shown.
        case Kind::Reset: return;
        }
        apply_configuration_change(*d_.model, *change);
        return;
    }
    // Loading is set before the send, so a second change arriving meanwhile takes the pending path
    // above.
    d->set_panel_loading(true);
    // The change shows on the panel before the device confirms it.
    if (change) apply_configuration_change(*d_.model, *change);
    // A failed send is reported like an unavailable device, with the same generation.
    if (!route(mac, change, generation)) unavailable(mac, generation);
}

// Re-checks the readiness of the panel's device without sending anything.
void ConfigHandlers::refresh_configuration_state() {
    auto* d = d_.model->device_state();
    if (!d_.model->window() || !d) return;
    const bool ready = device_command_ready(d_.model->rows(), s(d->panel_device_mac()));
    d->set_panel_available(ready);
    // A ready device keeps its current panel state untouched.
    if (ready) return;
    d->set_panel_error(true);
    // Only the loaded, brightness and switch flags are cleared here; idle brightness availability
    // is kept.
    d->set_panel_flag_1(false);
    d->set_panel_flag_2(false);
    d->set_panel_flag_3(false);
    mirror_gates(*d_.model, *d);
}

void ConfigHandlers::connect_to(QObject* owner) {
    auto* d = d_.model->device_state();
    if (!d) return;
    using globals::DeviceState;
    using C = device::ConfigurationChange;
    // Captures this, so the handler must outlive owner, which is the context of every connection
    // below.
    auto send = [this](const QString& mac, std::optional<C> change) { send_configuration_change(s(mac), change); };
    QObject::connect(d, &DeviceState::send_device_configuration, owner,
                     [send](const QString& m) { send(m, std::nullopt); });
    QObject::connect(d, &DeviceState::open_display_settings, owner,
                     [send, d] { send(d->panel_device_mac(), std::nullopt); });
    QObject::connect(d, &DeviceState::reset_display_settings, owner,
                     [send](const QString& m) { send(m, C{Kind::Reset, 0}); });
    const auto number = [send](Kind kind, int top) {
        // Clamps before sending: a contrast of 150 becomes 100 and -3 becomes 0; brightness tops
        // out at 10.
        return [send, kind, top](const QString& m, int v) { send(m, C{kind, std::clamp(v, 0, top)}); };
    };
    const auto flag = [send](Kind kind) { return [send, kind](const QString& m, bool v) { send(m, C{kind, v ? 1 : 0}); }; };
    using IntSignal = void (DeviceState::*)(const QString&, int);
    using BoolSignal = void (DeviceState::*)(const QString&, bool);
    // The casts pick the two-argument signals over the one-argument property setters of the same
    // name.
    QObject::connect(d, static_cast<IntSignal>(&DeviceState::set_contrast), owner, number(Kind::Contrast, 100));
    QObject::connect(d, static_cast<IntSignal>(&DeviceState::set_brightness), owner, number(Kind::Brightness, 10));
    QObject::connect(d, static_cast<IntSignal>(&DeviceState::set_idle_brightness), owner,
                     number(Kind::IdleBrightness, 10));
    QObject::connect(d, static_cast<BoolSignal>(&DeviceState::set_idle), owner, flag(Kind::Idle));
    QObject::connect(d, static_cast<BoolSignal>(&DeviceState::set_icons), owner, flag(Kind::Icons));
    QObject::connect(d, static_cast<BoolSignal>(&DeviceState::set_reader), owner, flag(Kind::Reader));
    QObject::connect(d, static_cast<BoolSignal>(&DeviceState::set_undifferentiated), owner,
                     flag(Kind::Undifferentiated));
    QObject::connect(d, static_cast<BoolSignal>(&DeviceState::set_last_event_reminder), owner,
                     flag(Kind::LastEventReminder));
    QObject::connect(d, &DeviceState::refresh_configuration_state, owner, [this] { refresh_configuration_state(); });
}

}  // namespace vurnal::handlers
