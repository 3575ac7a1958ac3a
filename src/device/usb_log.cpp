/*
 * Shared helpers of the USB code: one logger, hex formatting of bytes for frame dumps, and the
 * process-wide timings with their sleep.
 */
#include "device/usb_log.h"

#include "common/log.h"
#include "device/timing.h"

#include <cstdio>
#include <thread>

namespace vurnal::device {

std::shared_ptr<spdlog::logger> usb_log() {
    // Created on the first call only; every caller gets the same logger.
    static auto logger = vurnal::log::get("usb");
    return logger;
}

std::string hex_list(std::span<const uint8_t> bytes) {
    std::string out = "[";
    char buf[4];
    // An empty span gives "[]"; the 4-byte buffer holds two digits and the terminator.
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i) out += ", ";
        std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
        out += buf;
    }
    out += "]";
    return out;
}

std::string hex_byte(uint8_t b) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", b);
    return buf;
}

std::string hex6(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06X", v);
    return buf;
}

UsbTimings& usb_timings() {
    static UsbTimings t;
    return t;
}

void sleep_for(Ms d) {
    // Zero or negative waits return at once, so a test can set a pause to zero.
    if (d.count() > 0) std::this_thread::sleep_for(d);
}

}  // namespace vurnal::device
