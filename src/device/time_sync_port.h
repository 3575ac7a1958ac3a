#pragma once
// What the USB clock write needs of a time-sync job. The time-sync side
// implements it around its job (reference time, civil-time rules, outcome
// logging); the USB workers only run the register exchanges.
#include "device/result.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vurnal::device {

// Recorder clock block: second, minute, hour, day, month, year - 2000.
using ClockFields = std::array<uint8_t, 6>;

struct UsbSyncOutcome {
    enum class Kind { ClockWritten, SkippedWithinTolerance, SkippedRecorderNtpCurrent, AcceptedUnconfirmed, DeferredToRecorderNtp };
    Kind kind = Kind::ClockWritten;
    int64_t difference_seconds = 0;  // SkippedWithinTolerance only
    bool operator==(const UsbSyncOutcome&) const = default;
};

using UsbSyncResult = Result<UsbSyncOutcome>;

class UsbTimeSyncJob {
public:
    virtual ~UsbTimeSyncJob() = default;
    virtual bool automatic() const = 0;
    // The clock bytes to write now, or "DST_SYNC_BLOCKED" / calendar-range errors.
    virtual Result<ClockFields> clock_fields_now() const = 0;
    // Whether a recorder clock block as read needs a write (unknown block: yes).
    virtual bool needs_time_sync(const ClockFields& recorder_block) const = 0;
    virtual UsbSyncOutcome clock_difference_outcome(const ClockFields& recorder_block) const = 0;
    // Answer to a clock write: an outcome the recorder reported, nothing for a
    // plain acknowledgement, or an error.
    virtual Result<std::optional<UsbSyncOutcome>> parse_time_write_response(std::span<const uint8_t> answer) const = 0;
    // Logs the result and answers an automatic job's reply channel.
    virtual void record_sync_result(const std::string& device_key, const std::string& transport_label,
                                    const UsbSyncResult& result) = 0;
    // "OK_TIME_SYNC", "ERR_TIME_SYNC" or "ERR_TIME_SYNC_DST_BLOCKED".
    virtual std::string sync_status_code(const UsbSyncResult& result) const = 0;
};

}  // namespace vurnal::device
