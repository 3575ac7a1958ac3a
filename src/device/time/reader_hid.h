#pragma once
// Feature reports to the desk reader's configuration interface (HID interface 1).
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "device/result.h"

namespace vurnal::device {

struct HidInterfaceInfo {
    uint16_t vendor_id = 0;
    uint16_t product_id = 0;
    int interface_number = -1;
    std::string path;
};

class ReaderHidDevice {
public:
    virtual ~ReaderHidDevice() = default;
    virtual bool send_feature_report(std::span<const uint8_t> report) = 0;
    // Reads into `buffer`, whose byte 0 holds the report id.
    virtual bool get_feature_report(std::span<uint8_t> buffer) = 0;
};

class ReaderHid {
public:
    virtual ~ReaderHid() = default;
    virtual Result<std::vector<HidInterfaceInfo>> enumerate() = 0;
    virtual Result<std::unique_ptr<ReaderHidDevice>> open(const std::string& path) = 0;
};

std::shared_ptr<ReaderHid> make_hidapi_reader_hid();

inline constexpr std::size_t kReaderReportSize = 256;
using ReaderReport = std::array<uint8_t, kReaderReportSize>;

ReaderReport reader_status_query();
ReaderReport reader_config_write();
// Output format correct: flags byte 13 is 0x07 and format byte 17 is 0x00.
bool reader_format_ok(std::span<const uint8_t> status);

// Bytes as two lower-case hexadecimal digits separated by spaces.
std::string hex_dump(std::span<const uint8_t> bytes);

}  // namespace vurnal::device
