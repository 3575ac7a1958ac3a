#pragma once
// Firmware offers of the manifest for one recorder.
#include "device/device_info.h"
#include "update/manifest.h"

#include <cstdint>
#include <string>

namespace vurnal::update {

// The recorder row's firmware fields after a check.
struct FirmwareStatus {
    bool check_running = false;
    uint8_t firmware_number = 0;        // as the recorder reports it
    bool update_available = false;
    uint8_t available_number = 0;
    std::string available_version_text;  // "1.0.N"
    std::string release_notes;
    int32_t size = 0;                    // low 32 bits of file_size_bytes
    std::string status_text;             // "-brak firmware dla tego modelu" without an image
};

// A reported version below 5 counts as one higher.
unsigned effective_firmware_version(uint8_t reported);

// The row's firmware fields for a recorder; writes one log line.
FirmwareStatus firmware_update_status(const UpdateManifest& manifest, uint32_t model_code, uint8_t version,
                                      const std::string& mac);

// Writes a check's outcome into the recorder's row.
void apply_firmware_status(device::DeviceInfo& row, const FirmwareStatus& status);

}  // namespace vurnal::update
