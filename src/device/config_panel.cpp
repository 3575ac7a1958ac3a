/*
 * Applies display-setting changes and recorder configuration answers to the configuration panel's
 * fields, and decides whether a recorder may be configured. apply_device_configuration drops
 * answers whose row key or request id does not match the panel's current request. It then loads
 * the answer through apply_configuration_change and works through the queued pending changes,
 * returning the first one that still differs from the loaded state. The caller raises that change
 * again, and the next answer lets the remaining ones be checked.
 */
#include "device/config_panel.h"

#include "common/log.h"

#include <algorithm>

namespace vurnal::device {

using K = ConfigurationChange::Kind;

void apply_configuration_change(ConfigPanel& p, const ConfigurationChange& c) {
    switch (c.kind) {
    case K::Contrast:
        p.config_contrast = c.value;
        p.config_contrast_slider = c.value;
        break;
    case K::Brightness:
        p.config_brightness_step = c.value;
        p.config_brightness_slider = c.value;
        // The percent is derived from the step, clamped to 0..10. For example, step 7 gives 70 and
        // step 14 gives 100.
        p.config_brightness_percent = std::clamp(c.value, 0, 10) * 10;
        break;
    case K::IdleBrightness:
        // The idle step can never exceed the current brightness step: with brightness step 5, a
        // value of 8 stores 5. The slider shows the idle step only while idle dimming is on.
        p.config_idle_brightness_step = std::clamp(c.value, 0, std::max(0, p.config_brightness_step));
        p.config_idle_brightness_slider = p.config_idle_dim ? p.config_idle_brightness_step : p.config_brightness_step;
        break;
    case K::Idle: p.config_idle_dim = c.on(); break;
    case K::Icons: p.config_icons = c.on(); break;
    case K::Reader: p.config_reader_mode = c.on(); break;
    case K::Undifferentiated: p.config_undifferentiated = c.on(); break;
    case K::LastEventReminder: p.config_last_event_reminder = c.on(); break;
    case K::Reset: break;
    }
}

std::optional<PendingRaise> apply_device_configuration(ConfigPanel& p, const std::string& key, int32_t request_id,
                                                       const std::optional<Configuration>& config, const std::string& error) {
    // Answers for another recorder or an older request are ignored entirely, and the panel stays
    // busy.
    if (p.config_mac != key || p.config_request_id != request_id) return std::nullopt;
    p.config_busy = false;
    // A display contrast outside 6..27 is treated like a failed read.
    const bool bad_contrast = config && config->has_display && (config->contrast < 6 || config->contrast > 27);
    if (!config || bad_contrast) {
        const std::string shown = config ? "Ok(" + debug_text(*config) + ")" : "Err(" + error + ")";
        vurnal::log::get("device_config")->error("Display configuration for {} failed: {}", key, shown);
        p.config_error = true;
        // On failure all availability flags are cleared, every pending change is dropped, and the
        // sliders are reset to 0 and 10.
        p.config_loaded = p.config_brightness_available = p.config_flags_available = p.config_idle_brightness_available = false;
        p.config_pending_contrast = p.config_pending_brightness = p.config_pending_idle_brightness = -1;
        p.config_pending_idle_dim = p.config_pending_icons = p.config_pending_undifferentiated = -1;
        p.config_pending_last_event_reminder = -1;
        p.config_contrast_slider = 0.0;
        p.config_brightness_slider = 10.0;
        return std::nullopt;
    }
    const Configuration& c = *config;
    p.config_has_display = c.has_display;
    p.config_simple_mode_available = c.simple_model_name.has_value();
    if (c.simple_model_name) p.config_simple_model_name = *c.simple_model_name;
    p.config_contrast = contrast_percent_from_raw(c.contrast);
    p.config_contrast_slider = p.config_contrast;
    p.config_brightness_available = c.brightness.has_value();
    p.config_flags_available = c.idle_flags.has_value();
    p.config_idle_brightness_available = c.idle_brightness.has_value();
    // When the recorder sends no flag byte, all five flags read as off.
    const uint8_t flags = c.idle_flags.value_or(0);
    p.config_icons = flags & 0x40;
    p.config_undifferentiated = flags & 0x10;
    p.config_last_event_reminder = flags & 0x08;
    p.config_reader_mode = flags & 0x20;
    p.config_idle_dim = flags & 0x80;
    std::optional<int> bstep;
    if (c.brightness) bstep = is_supported_brightness_step(*c.brightness);
    // Brightness goes through apply_configuration_change so that the percent and slider follow it.
    // The idle step is capped at the brightness step when both are known.
    if (bstep) apply_configuration_change(p, {K::Brightness, *bstep});
    if (c.idle_brightness) {
        const int istep = is_supported_brightness_step(*c.idle_brightness).value_or(0);
        apply_configuration_change(p, {K::IdleBrightness, bstep ? std::min(istep, *bstep) : istep});
    }
    // An applied change is replayed on top of the loaded values, except for brightness kinds,
    // which were already set from the recorder's own values above.
    if (c.applied && c.applied->kind != K::Brightness && c.applied->kind != K::IdleBrightness)
        apply_configuration_change(p, *c.applied);
    p.config_loaded = true;
    p.config_error = false;

    const bool has_flags = c.idle_flags.has_value();
    auto take = [](int32_t& v) {
        const int32_t out = v;
        v = -1;
        return out;
    };
    // Each pending value is cleared only when it is checked, and the function returns at the first
    // one that differs. Values checked later stay queued, in the order icons, reminder,
    // undifferentiated, contrast, brightness, idle brightness, idle dim.
    int32_t v = take(p.config_pending_icons);
    // Flag changes count only when the recorder reported flags. Brightness changes count only when
    // the matching brightness value was reported.
    if (v >= 0 && has_flags && (v != 0) != p.config_icons) return PendingRaise{key, {K::Icons, v != 0}};
    const int32_t reminder = p.config_pending_last_event_reminder;
    const int32_t undiff = p.config_pending_undifferentiated;
    p.config_pending_last_event_reminder = -1;
    if (reminder >= 0 && has_flags && (reminder != 0) != p.config_last_event_reminder)
        return PendingRaise{key, {K::LastEventReminder, reminder != 0}};
    p.config_pending_undifferentiated = -1;
    if (undiff >= 0 && has_flags && (undiff != 0) != p.config_undifferentiated)
        return PendingRaise{key, {K::Undifferentiated, undiff != 0}};
    const int32_t contrast = p.config_pending_contrast, bright = p.config_pending_brightness;
    const int32_t idle_b = p.config_pending_idle_brightness, idle = p.config_pending_idle_dim;
    p.config_pending_contrast = -1;
    if (contrast >= 0 && contrast != p.config_contrast) return PendingRaise{key, {K::Contrast, contrast}};
    p.config_pending_brightness = -1;
    if (bright >= 0 && c.brightness && bright != p.config_brightness_step) return PendingRaise{key, {K::Brightness, bright}};
    p.config_pending_idle_brightness = -1;
    if (idle_b >= 0 && c.idle_brightness && idle_b != p.config_idle_brightness_step)
        return PendingRaise{key, {K::IdleBrightness, idle_b}};
    p.config_pending_idle_dim = -1;
    if (idle >= 0 && has_flags && (idle != 0) != p.config_idle_dim) return PendingRaise{key, {K::Idle, idle != 0}};
    return std::nullopt;
}

// Returns true as soon as any row with this key qualifies. A row qualifies if its model code is
// 562, 563 or 572, its link kind is not 1, its firmware is at least min_firmware, it is online
// over network or USB, and it is not downloading, restarting, writing or busy.
bool device_configurable(const std::vector<DeviceInfo>& rows, const std::string& key, int32_t min_firmware) {
    for (const DeviceInfo& r : rows) {
        if (r.id != key) continue;
        if (r.model_code != 562 && r.model_code != 563 && r.model_code != 572) continue;
        if (r.usb_link_kind == 1 || r.firmware_number < min_firmware) continue;
        if (!r.network_online && !r.usb_connected) continue;
        if (r.downloading || r.restarting || r.writing || r.busy) continue;
        return true;
    }
    return false;
}

}  // namespace vurnal::device
