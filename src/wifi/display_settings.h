#pragma once
// Display settings of a recorder over Wi-Fi: registers 25-28 written one byte
// at a time, each write confirmed and read back.
#include "wifi/recorder_api.h"
#include "wifi/wifi_types.h"

namespace vurnal::wifi {

// Raw brightness of the levels 0-10.
inline constexpr uint8_t kBrightnessSteps[11] = {0, 7, 15, 25, 55, 85, 114, 144, 174, 204, 255};

// Level of a raw brightness, none when it is not one of the steps.
std::optional<int> brightness_level(uint8_t raw);
// Register value of a contrast percentage (6..27).
uint8_t contrast_register_value(int percent);

net::Result<ConfigurationRegisters> wifi_read_configuration(const RecorderLink& link, const std::string& base);
net::Result<DisplayConfiguration> wifi_write_display_setting(const RecorderLink& link, const std::string& address,
                                                             const std::optional<ConfigurationChange>& change);

}  // namespace vurnal::wifi
