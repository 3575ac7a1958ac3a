#pragma once
// Writing a recorder's clock and time policy over USB.
#include "device/time_sync_port.h"
#include "device/transport.h"

#include <vector>

namespace vurnal::device {

// Exactly count bytes from the register space, or an error.
Result<std::vector<uint8_t>> read_register_block(const UsbTransport& t, uint8_t offset, uint8_t count);

// Plain acknowledgement (nullopt) or an outcome the recorder reported (CDC only).
Result<std::optional<UsbSyncOutcome>> write_datetime(const UsbTransport& t, uint8_t offset,
                                                     std::span<const uint8_t> data, const UsbTimeSyncJob* job);

// Whether the recorder supports the time policy.
Result<bool> write_time_policy_usb(const UsbTransport& t, uint8_t policy);

UsbSyncResult sync_time_usb(const UsbTransport& t, const UsbTimeSyncJob& job, bool app_time_priority);

}  // namespace vurnal::device
