#pragma once
// Reference time: a UTC date-time tied to the monotonic instant at which it
// was valid, taken from an NTP server or, when that fails, the computer clock.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "device/time/civil_time.h"
#include "device/time/mono_clock.h"
#include "device/result.h"

namespace vurnal::device {

inline constexpr const char* kNtpServerHost = "pool.ntp.org";
inline constexpr uint16_t kNtpPort = 123;

enum class TimeSource : uint8_t { Ntp = 0, ComputerClock = 1 };

struct ReferenceTime {
    MonoInstant taken_at{};
    UtcTime utc{};
    TimeSource source = TimeSource::ComputerClock;
};

// The reference time at `now`: utc plus the monotonic time elapsed since
// taken_at (a negative span counts as zero).
UtcTime reference_now(const ReferenceTime& ref, MonoInstant now);

// Process-wide slot holding the result of the last query.
std::optional<ReferenceTime> latest_reference();
void store_latest_reference(std::optional<ReferenceTime> ref);

// Converts one 8-byte NTP timestamp; only recorder calendar years (2000-2099).
Result<UtcTime> ntp_timestamp_to_datetime(std::span<const uint8_t, 8> bytes);

using NtpNonce = std::array<uint8_t, 8>;

// The 48-byte client request carrying the nonce in its transmit field.
std::array<uint8_t, 48> build_ntp_request(const NtpNonce& nonce);

// Checks one reply strictly and computes the reference at t4 (when the reply
// arrived). t1 is the instant the request was sent.
Result<ReferenceTime> evaluate_ntp_reply(std::span<const uint8_t> reply, const NtpNonce& nonce, MonoInstant t1,
                                         MonoInstant t4);

// "2025-10-26 01:30:00.123456789 +00:00"
std::string utc_text(UtcTime t);

}  // namespace vurnal::device
