/*
 * Builds the 64-byte command frames sent to recorders and holds small helpers for decoding their
 * answers. Each builder starts from a zeroed Frame and fills byte 0 with the command plus a few
 * header bytes, so every unused byte is zero. to_report turns a frame into a HID report with id 0.
 * The remaining helpers map model and firmware bytes to codes and texts, format and check MAC
 * bytes, and decode or trim UTF-8 text.
 */
#include "device/frames.h"

#include <QString>

#include <cstdio>

namespace vurnal::device {

// The address goes big-endian into bytes 2 to 5; 0x200010 becomes 00 20 00 10.
Frame read_frame(uint32_t address, uint8_t count) {
    Frame f{};
    f[0] = kCmdRead;
    f[1] = 0x0B;
    f[2] = static_cast<uint8_t>(address >> 24);
    f[3] = static_cast<uint8_t>(address >> 16);
    f[4] = static_cast<uint8_t>(address >> 8);
    f[5] = static_cast<uint8_t>(address);
    f[6] = count;
    return f;
}

// Offsets count from kRegisterBase, so offset 0x10 reads address 0x200010, which is at or past
// kEventMemoryEnd.
Frame register_read_frame(uint8_t offset, uint8_t count) { return read_frame(kRegisterBase + offset, count); }

Frame fill_buffer_frame(std::span<const uint8_t> data) {
    Frame f{};
    // Data past 62 bytes is dropped; byte 1 holds the data length plus 2, so 10 data bytes give
    // 12.
    const size_t n = std::min<size_t>(data.size(), 62);
    f[0] = kCmdFillBuffer;
    f[1] = static_cast<uint8_t>(n + 2);
    for (size_t i = 0; i < n; ++i) f[2 + i] = data[i];
    return f;
}

Frame save_buffer_frame(uint8_t offset) {
    Frame f{};
    f[0] = kCmdSaveBuffer;
    f[1] = 0x06;
    f[2] = 0x00;
    f[3] = 0x20;
    f[4] = 0x00;
    f[5] = offset;
    return f;
}

Frame erase_frame() {
    Frame f{};
    f[0] = kCmdErase;
    return f;
}

Frame nvs_read_frame(uint8_t slot) {
    Frame f{};
    f[0] = kCmdNvsRead;
    f[1] = slot;
    f[2] = 60;
    return f;
}

Frame nvs_write_frame(uint8_t slot, std::string_view text) {
    Frame f{};
    const std::string_view cut = cut_utf8(text, kStoredTextMaxBytes);
    f[0] = kCmdNvsWrite;
    // Byte 1 counts the slot byte plus the text, so a 60-byte text gives 61 and its bytes fill
    // positions 3 to 62.
    f[1] = static_cast<uint8_t>(cut.size() + 1);
    f[2] = slot;
    for (size_t i = 0; i < cut.size(); ++i) f[3 + i] = static_cast<uint8_t>(cut[i]);
    return f;
}

Report to_report(const Frame& f) {
    Report r{};
    // Byte 0 of the zeroed report stays 0 as the report id.
    std::copy(f.begin(), f.end(), r.begin() + 1);
    return r;
}

std::optional<int> model_code_from_byte(uint8_t b) {
    switch (b) {
    case 3: case 5: return 562;
    case 4: case 6: return 563;
    case 7: case 8: return 572;
    default: return std::nullopt;
    }
}

std::optional<std::string> old_model_text(uint8_t b) {
    if (b == 1) return std::string("M562");
    if (b == 2) return std::string("M563");
    return std::nullopt;
}

// Numbers up to 4 are raised by one and larger ones kept, so 3 gives "1.0.4" and both 4 and 5 give
// 5.
int version_number(int b) { return b <= 4 ? b + 1 : b; }

std::string firmware_text(int b) { return "1.0." + std::to_string(version_number(b)); }

std::string format_mac_text(std::span<const uint8_t, 6> mac) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    return buf;
}

bool mac_bytes_valid(std::span<const uint8_t, 6> mac) {
    bool zeros = true, ones = true;
    for (uint8_t b : mac) {
        zeros = zeros && b == 0x00;
        ones = ones && b == 0xFF;
    }
    // All-zero and all-0xFF MACs both count as invalid.
    return !zeros && !ones;
}

std::string decode_text(std::span<const uint8_t> bytes) {
    QString s = QString::fromUtf8(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    while (!s.isEmpty() && s.back() == QChar(0)) s.chop(1);
    return s.toStdString();
}

std::string_view cut_utf8(std::string_view text, size_t max_bytes) {
    if (text.size() <= max_bytes) return text;
    // Starts at the first byte past the limit: for "abé" (a b C3 A9) with max_bytes 3, text[3] is
    // a continuation byte, so n drops to 2 and "ab" is returned.
    size_t n = max_bytes;
    // Step back over continuation bytes so that no character is split.
    while (n > 0 && (static_cast<uint8_t>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}

// Any code other than 563 or 572, unknown ones included, gives M562W.
std::string model_display_name_w(int model_code) {
    if (model_code == 563) return "M563W";
    if (model_code == 572) return "M572W";
    return "M562W";
}

}  // namespace vurnal::device
