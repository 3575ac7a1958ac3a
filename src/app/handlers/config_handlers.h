#pragma once
// The recorder configuration popup: its callbacks send one display
// configuration request at a time to the worker that reaches the recorder,
// keep the latest value of every setting changed meanwhile, and apply the
// answers. UI thread only.
//
// The popup's state lives in the device global under these names:
//   recorder shown      panel_device_mac    request number  panel_request_id
//   ready for commands  panel_available     request busy    panel_loading
//   failed/unreachable  panel_error         loaded          panel_flag_1
//   brightness settable panel_flag_2        switches        panel_flag_3
//   has a display       panel_flag_4        event selection panel_flag_5
//   idle brightness     panel_flag_6        model name      panel_text
// and the window's gates a (brightness), b (event selection), c (idle
// brightness) follow panel_flag_2, panel_flag_5 and panel_flag_6. Each read
// request also sets `wifi_config_available` (the popup's Wi-Fi tab) to
// whether the recorder is ready for commands.
#include "device/config_panel.h"
#include "device_handlers.h"
#include "wifi/wifi_types.h"

#include <optional>
#include <string>
#include <vector>

namespace vurnal::globals {
class DeviceState;
}

namespace vurnal::handlers {

inline constexpr const char* kDeviceUnavailable = "Device unavailable";

// The popup's state as the panel rules see it, and back.
device::ConfigPanel read_config_panel(const globals::DeviceState& d);
void write_config_panel(globals::DeviceState& d, const device::ConfigPanel& p);

// Shows one change in the popup at once.
void apply_configuration_change(DeviceModel& model, const device::ConfigurationChange& change);

// Applies a recorder's answer (a configuration, or the error text) when it is
// for the recorder shown and the current request; then raises the setting
// callback of the first pending value that still differs.
void apply_device_configuration(DeviceModel& model, const std::string& mac, int32_t generation,
                                const std::optional<device::Configuration>& configuration, const std::string& error);

// The network answer in the form the panel rules take.
device::Configuration configuration_from_wifi(const wifi::DisplayConfiguration& c);

class ConfigHandlers {
public:
    explicit ConfigHandlers(DeviceHandlerDeps deps) : d_(std::move(deps)) {}

    // A read when `change` is empty, else one change.
    void send_configuration_change(const std::string& mac, const std::optional<device::ConfigurationChange>& change);
    void refresh_configuration_state();

    void connect_to(QObject* owner);

private:
    void unavailable(const std::string& mac, int32_t generation);
    bool route(const std::string& mac, const std::optional<device::ConfigurationChange>& change, int32_t generation);

    DeviceHandlerDeps d_;
};

}  // namespace vurnal::handlers
