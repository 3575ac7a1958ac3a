#pragma once
// Logger of the recorder link and the byte formatting of frame dumps.
#include <spdlog/spdlog.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace vurnal::device {

std::shared_ptr<spdlog::logger> usb_log();

// "[F0, 0A, FF]": two-digit upper-case hexadecimal bytes.
std::string hex_list(std::span<const uint8_t> bytes);
// "0xF1"
std::string hex_byte(uint8_t b);
// Six upper-case digits, for addresses.
std::string hex6(uint32_t v);

}  // namespace vurnal::device
