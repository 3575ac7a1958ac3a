#pragma once
// Recorder clock over Wi-Fi: identity check, time-sync policy register and
// the date of the recorder's registers.
#include "wifi/recorder_api.h"
#include "wifi/wifi_types.h"

namespace vurnal::wifi {

// The recorder's clock as a civil date-time, or none when the fields are invalid.
std::optional<LocalDateTime> recorder_date_time(const ClockRegisters& r);

// Reads the registers and checks that the recorder is the expected one
// (error "TIME_SYNC_IDENTITY_MISMATCH" otherwise).
net::Result<ClockRegisters> wifi_check_clock_identity(const RecorderLink& link, const std::string& base,
                                                      const std::string& expected_mac);

// Keeps the recorder's policy register at the given value: true when it holds
// it, false when the recorder has no such register.
net::Result<bool> wifi_write_time_policy(const RecorderLink& link, const std::string& address, const std::string& mac,
                                         uint8_t policy);

}  // namespace vurnal::wifi
