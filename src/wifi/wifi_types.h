#pragma once
// Values the Wi-Fi worker exchanges with the rest of the program: clock
// readings, time-sync jobs and outcomes, display changes and event rows.
#include "common/clock.h"
#include "wifi/result.h"

#include <any>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vurnal::wifi {

// A recorder's civil date and time.
struct LocalDateTime {
    int year = 2000;
    unsigned month = 1, day = 1, hour = 0, minute = 0, second = 0;
    bool operator==(const LocalDateTime&) const = default;
};

// Clock fields to write, from the reference time.
struct ClockFields {
    int year = 2000;
    unsigned month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// What the clock display sends with ReadClock and gets back unchanged.
struct ClockReadContext {
    std::string mac;
    uint8_t expected_firmware = 0;
    std::any extra;  // further fields of the caller
};

struct ClockReading {
    ClockReadContext context;
    std::optional<LocalDateTime> date_time;
    std::chrono::steady_clock::time_point read_at;
    bool sd_present = false;
    uint8_t sd_status = 0;
    bool csv_supported = false;
    uint8_t time_sync_state = 2;  // 0/1: bit 0 of the recorder's status, 2: unknown
};
using ClockReplyFn = std::function<void(ClockReading)>;

// One clock synchronisation request.
struct TimeSyncJob {
    TimePoint reference{};
    bool automatic = false;
    std::any device_job;  // the caller's own job record, handed back to the rules
};

struct TimeSyncOutcome {
    enum class Kind { Written, Skipped, SkippedNtpCurrent, AcceptedUnconfirmed, Deferred, Failed };
    Kind kind = Kind::Failed;
    int64_t difference_seconds = 0;  // Skipped
    std::string error;               // Failed
    static TimeSyncOutcome failed(std::string e) { return {Kind::Failed, 0, std::move(e)}; }
    static TimeSyncOutcome of(Kind k, int64_t d = 0) { return {k, d, {}}; }
};

// The clock rules of the reference-time service, which the application wires in.
class TimeSyncRules {
public:
    virtual ~TimeSyncRules() = default;
    // Polish civil time of the reference; error "DST_SYNC_BLOCKED" inside the autumn window.
    virtual net::Result<ClockFields> reference_to_clock_fields(const TimeSyncJob& job) = 0;
    // The reference instant as whole seconds since 1970-01-01T00:00:00Z.
    virtual int64_t reference_unix_seconds(const TimeSyncJob& job) = 0;
    // Automatic job with the check flag: true when the recorder time is absent or more than 5 s off.
    virtual bool needs_time_sync(const TimeSyncJob& job, const std::optional<LocalDateTime>& recorder) = 0;
    // Skipped, with the difference in whole seconds.
    virtual TimeSyncOutcome clock_difference_outcome(const TimeSyncJob& job,
                                                     const std::optional<LocalDateTime>& recorder) = 0;
    // Logs and records the outcome and answers the job's reply channel.
    virtual void record_sync_result(const TimeSyncJob& job, const std::string& mac, const std::string& transport,
                                    const TimeSyncOutcome& outcome) = 0;
};

// Outcome of a clock correction the recorder reports itself.
TimeSyncOutcome sync_outcome_from_device(uint8_t sync_result, std::optional<int64_t> difference);
// "OK_TIME_SYNC", "ERR_TIME_SYNC_DST_BLOCKED" or "ERR_TIME_SYNC".
std::string sync_status_code(const TimeSyncOutcome& outcome);

// One change of a recorder's display or mode settings.
struct ConfigurationChange {
    enum class Kind { Contrast, Brightness, IdleBrightness, Idle, Icons, Reader, Undifferentiated,
                      LastEventReminder, Reset };
    Kind kind = Kind::Reset;
    int value = 0;     // Contrast (percent), Brightness and IdleBrightness (level)
    bool flag = false; // Idle, Icons, Reader, Undifferentiated, LastEventReminder
    bool operator==(const ConfigurationChange&) const = default;
};

// Display settings as the device-settings panel shows them.
struct DisplayConfiguration {
    std::optional<std::string> model_label;
    std::optional<ConfigurationChange> change;
    uint8_t contrast_raw = 0;
    bool brightness_valid = false;
    uint8_t brightness_raw = 0;
    bool idle_flags_present = false;
    uint8_t idle_flags = 0;
    bool idle_brightness_valid = false;
    uint8_t idle_brightness_raw = 0;
    bool has_display = false;
};

// One downloaded event: time text, event type, record kind, card.
struct FetchedEventRow {
    std::string date_time;
    std::string event_type;
    std::string record_kind;
    std::string card_id;
    bool operator==(const FetchedEventRow&) const = default;
};

// Identity of a recorder found on the network.
struct RecorderFound {
    std::string mac;
    uint32_t model_code = 0;
    uint8_t hw_version = 0;
    uint8_t sw_version = 0;
    std::string firmware_text;  // "1.0.N"
};

}  // namespace vurnal::wifi
