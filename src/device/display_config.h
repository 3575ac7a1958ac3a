#pragma once
// Display and mode settings of a recorder: registers, encodings, read and write over CDC.
#include "device/frames.h"
#include "device/transport.h"

#include <optional>
#include <string>
#include <variant>

namespace vurnal::device {

struct ConfigurationChange {
    enum class Kind { Contrast, Brightness, IdleBrightness, Idle, Icons, Reader, Undifferentiated, LastEventReminder, Reset };
    Kind kind = Kind::Reset;
    int32_t value = 0;  // percentage or step; 0/1 for on/off settings
    bool on() const { return value != 0; }
    bool operator==(const ConfigurationChange&) const = default;
};
std::string debug_text(const ConfigurationChange& c);

struct Configuration {
    bool has_display = false;
    std::optional<std::string> simple_model_name;
    uint8_t contrast = 0;
    std::optional<uint8_t> brightness;
    std::optional<uint8_t> idle_flags;
    std::optional<uint8_t> idle_brightness;
    std::optional<ConfigurationChange> applied;
    bool operator==(const Configuration&) const = default;
};
std::string debug_text(const Configuration& c);

// Step 0..10 of a raw brightness value, or nothing.
std::optional<int> is_supported_brightness_step(uint8_t raw);
uint8_t brightness_step_value(int step);  // step clamped to 0..10
uint8_t contrast_raw_from_percent(int32_t percent);
int contrast_percent_from_raw(uint8_t raw);

struct RawConfiguration {
    Frame block{};             // READ of 27 bytes at 0x00: byte 1 + i is register i
    bool flags_accepted = false;
    uint8_t flags = 0;
    bool idle_valid = false;
    uint8_t idle = 0;
};

Result<RawConfiguration> read_configuration_usb(SerialPort& port);
// Without a change only reads.
Result<Configuration> write_display_setting_usb(const UsbTransport& t, const std::optional<ConfigurationChange>& change);

}  // namespace vurnal::device
