#pragma once
// The configuration panel's state and the rules that apply changes and
// recorder answers to it (UI thread). The UI state global mirrors these
// fields in its properties of the same names.
#include "device/device_info.h"
#include "device/display_config.h"

#include <optional>
#include <string>
#include <vector>

namespace vurnal::device {

struct ConfigPanel {
    std::string config_mac;
    int32_t config_request_id = 0;
    bool config_busy = false;
    bool config_error = false;
    bool config_loaded = false;
    bool config_has_display = false;
    bool config_simple_mode_available = false;
    std::string config_simple_model_name;
    int32_t config_contrast = 0;
    double config_contrast_slider = 0.0;
    bool config_brightness_available = false;
    int32_t config_brightness_step = 0;
    int32_t config_brightness_percent = 0;
    double config_brightness_slider = 0.0;
    bool config_flags_available = false;
    bool config_idle_brightness_available = false;
    int32_t config_idle_brightness_step = 0;
    double config_idle_brightness_slider = 0.0;
    bool config_idle_dim = false;
    bool config_icons = false;
    bool config_reader_mode = false;
    bool config_undifferentiated = false;
    bool config_last_event_reminder = false;
    int32_t config_pending_contrast = -1;
    int32_t config_pending_brightness = -1;
    int32_t config_pending_idle_brightness = -1;
    int32_t config_pending_idle_dim = -1;
    int32_t config_pending_icons = -1;
    int32_t config_pending_undifferentiated = -1;
    int32_t config_pending_last_event_reminder = -1;
};

// The setting callback to raise again for a pending change (row key, change).
struct PendingRaise {
    std::string key;
    ConfigurationChange change;
    bool operator==(const PendingRaise&) const = default;
};

void apply_configuration_change(ConfigPanel& p, const ConfigurationChange& change);

// Applies a recorder's answer (configuration or error text); returns the
// pending change whose callback must be raised next, if any.
std::optional<PendingRaise> apply_device_configuration(ConfigPanel& p, const std::string& key, int32_t request_id,
                                                       const std::optional<Configuration>& config, const std::string& error);

// Whether the recorder with the row key may be configured now.
bool device_configurable(const std::vector<DeviceInfo>& rows, const std::string& key, int32_t min_firmware = 12);

}  // namespace vurnal::device
