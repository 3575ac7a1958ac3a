#pragma once
// 16-byte event records of a recorder's event memory and the scan that reads them.
#include "device/result.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace vurnal::device {

struct UsbEvent {
    std::string datetime;    // recorder civil time, "YYYY-MM-DDTHH:MM:SSZ", unconverted
    std::string event_type;  // Start, Stop, Remote, Break, NA, NA_SIMPLE
    std::string kind;        // RFID, Date, PowerON, Unknown
    std::string rfid;        // ten upper-case hexadecimal digits
    bool operator==(const UsbEvent&) const = default;
};

using EventRecord = std::array<uint8_t, 16>;

Result<UsbEvent> decode_usb_event(std::span<const uint8_t, 16> record, bool simple_rule);
bool is_empty_record(std::span<const uint8_t, 16> record);

// One chunk read: its data bytes, or the end of the memory, or an error.
struct ChunkRead {
    bool end_of_memory = false;
    std::vector<uint8_t> data;
};
using ChunkExchange = std::function<Result<ChunkRead>(uint32_t address, uint32_t length)>;
using ProgressSink = std::function<void(int32_t events, int32_t invalid)>;

Result<std::vector<UsbEvent>> scan_event_memory(uint32_t chunk_size, bool simple_rule, const ChunkExchange& exchange,
                                                const ProgressSink& progress);

}  // namespace vurnal::device
