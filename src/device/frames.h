#pragma once
// The 64-byte register frames and the small tables shared by the recorder reads.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vurnal::device {

using Frame = std::array<uint8_t, 64>;
using Report = std::array<uint8_t, 65>;  // report id 0, then the frame

inline constexpr uint8_t kStatusOk = 0xF0;
inline constexpr uint8_t kStatusRejected = 0xF1;
inline constexpr uint32_t kRegisterBase = 0x200000;
inline constexpr uint32_t kEventMemoryEnd = 0x200000;

inline constexpr uint8_t kCmdRead = 0xFC;
inline constexpr uint8_t kCmdFillBuffer = 0xFE;
inline constexpr uint8_t kCmdSaveBuffer = 0xFD;
inline constexpr uint8_t kCmdErase = 0xBB;
inline constexpr uint8_t kCmdNvsRead = 0xF5;
inline constexpr uint8_t kCmdNvsWrite = 0xF9;
inline constexpr uint8_t kCmdWifiStatus = 0xF8;
inline constexpr uint8_t kCmdWifiScan = 0xF4;
inline constexpr uint8_t kCmdWifiReset = 0xF2;
inline constexpr uint8_t kCmdOtaStart = 0xFA;
inline constexpr uint8_t kCmdOtaData = 0xFB;
inline constexpr uint8_t kCmdCsvOpen = 0xC0;
inline constexpr uint8_t kCmdCsvRead = 0xC1;
inline constexpr uint8_t kCmdCsvClose = 0xC2;

// Stored-setting slots.
inline constexpr uint8_t kSlotAlias = 0;
inline constexpr uint8_t kSlotSsid = 1;
inline constexpr uint8_t kSlotWifiPassword = 2;
inline constexpr uint8_t kSlotRecorderPassword = 3;

Frame read_frame(uint32_t address, uint8_t count);
Frame register_read_frame(uint8_t offset, uint8_t count);
// data.size() must be at most 62.
Frame fill_buffer_frame(std::span<const uint8_t> data);
Frame save_buffer_frame(uint8_t offset);
Frame erase_frame();
Frame nvs_read_frame(uint8_t slot);
// The longest text a stored setting (alias, network name, password) holds,
// in bytes of UTF-8.
inline constexpr size_t kStoredTextMaxBytes = 60;
// The longest alias a recorder stores: the program sends no longer one.
inline constexpr size_t kAliasMaxBytes = kStoredTextMaxBytes;

// The text is cut to its first kStoredTextMaxBytes bytes.
Frame nvs_write_frame(uint8_t slot, std::string_view text);
Report to_report(const Frame& f);

// Current-recorder model byte to model code (562, 563, 572).
std::optional<int> model_code_from_byte(uint8_t b);
// Older-recorder model byte to its key text ("M562", "M563").
std::optional<std::string> old_model_text(uint8_t b);
// "1.0." and b + 1 for b <= 4, else b.
std::string firmware_text(int firmware_number);
int version_number(int firmware_number);
// "A4:CF:12:0B:3E:01"
std::string format_mac_text(std::span<const uint8_t, 6> mac);
bool mac_bytes_valid(std::span<const uint8_t, 6> mac);
// Bytes decoded as UTF-8 (invalid sequences replaced by U+FFFD), trailing NULs removed.
std::string decode_text(std::span<const uint8_t> bytes);
// At most max_bytes of the text's UTF-8 form, never ending inside a character.
std::string_view cut_utf8(std::string_view text, size_t max_bytes);
// Variant 2 display name: "M563W", "M572W", otherwise "M562W".
std::string model_display_name_w(int model_code);

}  // namespace vurnal::device
