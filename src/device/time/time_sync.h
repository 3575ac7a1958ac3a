#pragma once
// Rules by which a recorder clock is set, and the outcomes every attempt ends in.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "common/channel.h"
#include "device/time/civil_time.h"
#include "device/time/reference_time.h"
#include "device/result.h"
#include "device/time_sync_port.h"

namespace vurnal::device {

// ClockFields (device/time_sync_port.h): second, minute, hour, day, month,
// year - 2000, plain binary.

struct TimeSyncOutcome {
    enum class Kind : uint8_t {
        ClockWritten,
        SkippedWithinTolerance,
        SkippedRecorderNtpCurrent,
        AcceptedUnconfirmed,
        DeferredToRecorderNtp,
        Failed,
        BlockedDstWindow,
    };
    Kind kind = Kind::Failed;
    int64_t difference_seconds = 0;  // SkippedWithinTolerance: reference minus recorder

    static TimeSyncOutcome of(Kind k) { return {k, 0}; }
    static TimeSyncOutcome skipped(int64_t d) { return {Kind::SkippedWithinTolerance, d}; }
    bool operator==(const TimeSyncOutcome&) const = default;
};

using SyncResult = Result<TimeSyncOutcome>;

struct TimeSyncRecord {
    TimeSyncOutcome outcome;
    std::string device_key;
    uint64_t dispatch_seq = 0;
};

struct TimeSyncReply {
    std::string device_key;
    uint64_t dispatch_seq = 0;
    Sender<TimeSyncRecord> sender;
};

struct TimeSyncJob {
    ReferenceTime reference;
    std::optional<TimeSyncReply> reply;  // automatic jobs only
    bool automatic = false;
};

// A clock write acknowledged without a reported outcome.
struct PlainAck {};
using TimeWriteAnswer = std::variant<PlainAck, TimeSyncOutcome>;

// True when the setting time_sync_mode is 1 (the program's time has priority).
bool app_time_priority();
// The setting auto_sync_usb.
bool auto_sync_usb_enabled();

// The job's reference advanced to now (monotonic process clock), whole seconds.
UtcSeconds reference_to_local(const TimeSyncJob& job);
// Last Sunday of October, civil 01:59:00 to 03:00:59 (both passes of 02:xx).
bool in_autumn_dst_window(UtcTime instant);
Result<ClockFields> reference_to_clock_fields(const TimeSyncJob& job);
std::optional<CivilTime> decode_clock_fields(std::span<const uint8_t> block);
bool needs_time_sync(const TimeSyncJob& job, std::optional<CivilTime> recorder_clock);
TimeSyncOutcome clock_difference_outcome(const TimeSyncJob& job, CivilTime recorder_clock);
Result<TimeWriteAnswer> parse_time_write_response(std::span<const uint8_t> answer);
SyncResult sync_outcome_from_device(uint8_t kind, bool has_difference, int64_t difference);

std::string sync_status_code(const SyncResult& result);
std::string reference_source_text(const ReferenceTime& ref);
std::string outcome_text(const TimeSyncOutcome& outcome);
std::string sync_outcome_text(const std::string& device_key, const std::string& transport_label, bool automatic,
                              const std::string& source_text, const std::string& outcome_part);

// Logs the result and, for a job with a reply, sends a TimeSyncRecord.
// Transport labels: "USB HID", "USB CDC", "Wi-Fi", "dispatch".
void record_sync_result(const TimeSyncJob& job, const std::string& device_key, const std::string& transport_label,
                        const SyncResult& result);

}  // namespace vurnal::device
