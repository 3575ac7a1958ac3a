// Clock reading, time-sync policy and clock synchronisation over Wi-Fi.
#include "wifi/clock_sync.h"

#include "common/civil_time_check.h"
#include "wifi/worker_context.h"

namespace vurnal::wifi {

namespace {

// The capability register must equal this value before the policy register and the status bits are
// used; any other value is handled as a recorder without them.
constexpr uint8_t kPolicyCapable = 161;
// The CSV capability register must equal this value before CSV support is reported.
constexpr uint8_t kCsvCapable = 193;

}  // namespace

// Device code 1 means written and 3 means deferred. Code 2 counts as skipped only when the
// reported difference is within ±5 seconds: a difference of 7 gives a failure. Any other code
// fails with the code in the text.
TimeSyncOutcome sync_outcome_from_device(uint8_t sync_result, std::optional<int64_t> difference) {
    using K = TimeSyncOutcome::Kind;
    switch (sync_result) {
        case 1: return TimeSyncOutcome::of(K::Written);
        case 3: return TimeSyncOutcome::of(K::Deferred);
        case 2:
            if (difference && *difference >= -5 && *difference <= 5) return TimeSyncOutcome::of(K::Skipped, *difference);
            return TimeSyncOutcome::failed("Nieprawidłowy wynik pominięcia korekty czasu");
        default: return TimeSyncOutcome::failed("Nieznany wynik synchronizacji czasu: " + std::to_string(sync_result));
    }
}

// All success kinds share one code. A failure whose error is exactly "DST_SYNC_BLOCKED" gets its
// own code. A deferred sync counts as an error for the UI. The last return covers values outside
// the enumerators.
std::string sync_status_code(const TimeSyncOutcome& o) {
    using K = TimeSyncOutcome::Kind;
    switch (o.kind) {
        case K::Written:
        case K::Skipped:
        case K::SkippedNtpCurrent:
        case K::AcceptedUnconfirmed: return "OK_TIME_SYNC";
        case K::Failed: return o.error == "DST_SYNC_BLOCKED" ? "ERR_TIME_SYNC_DST_BLOCKED" : "ERR_TIME_SYNC";
        case K::Deferred: return "ERR_TIME_SYNC";
    }
    return "ERR_TIME_SYNC";
}

// The year register counts from 2000, so 24 gives 2024. Values above 99 are rejected before the
// civil-field check.
std::optional<LocalDateTime> recorder_date_time(const ClockRegisters& r) {
    const int year = 2000 + r.year;
    if (r.year > 99 || invalid_civil_field(year, r.month, r.day, r.hour, r.minute, r.second) != nullptr)
        return std::nullopt;
    return LocalDateTime{year, r.month, r.day, r.hour, r.minute, r.second};
}

net::Result<ClockRegisters> wifi_check_clock_identity(const RecorderLink& link, const std::string& base,
                                                      const std::string& expected_mac) {
    auto regs = link.get<ClockRegisters>(base, "/api/registers", "time synchronization", link.timeouts().normal);
    if (!regs) return regs;
    // A wrong MAC turns into the fixed text that synchronise compares by string.
    if (!same_mac(regs->mac, expected_mac)) return net::Error::other("TIME_SYNC_IDENTITY_MISMATCH");
    return regs;
}

// Nothing is written when the recorder lacks the register, which gives false, or already holds the
// value, which gives true. After a write, the policy and the identity are read back, and the
// result is true only if the register then holds the value.
net::Result<bool> wifi_write_time_policy(const RecorderLink& link, const std::string& address, const std::string& mac,
                                         uint8_t policy) {
    const std::string base = wifi_base_url(address);
    auto regs = wifi_check_clock_identity(link, base, mac);
    if (!regs) return regs.error();
    if (regs->time_sync_capability != kPolicyCapable) return false;
    if (regs->time_sync_mode == policy) return true;
    auto body = link.exchange(net::post_json(base + "/api/registers", register_write_body(31, policy),
                                             link.timeouts().normal),
                              "time policy");
    if (!body) return body.error();
    auto written = read_policy_written(*body);
    if (!written) return net::Error::other(json_error_text("time policy", written.error().text, *body));
    if (!*written) return net::Error::other("time policy rejected");
    auto again = wifi_check_clock_identity(link, base, mac);
    if (!again) return again.error();
    if (again->time_sync_mode == policy) return true;
    return net::Error::other("time policy readback mismatch");
}

// Errors are only logged; no result reaches the UI.
void handle_write_time_policy(WorkerContext& cx, const WriteTimePolicy& cmd) {
    auto r = wifi_write_time_policy(cx.link, cmd.address, cmd.mac, cmd.policy);
    if (!r) cx.log()->warn("Time policy {}: {}", cmd.mac, r.error().text);
}

// The reading is filled in only when the registers were read, the firmware is at least 12 and
// equal to the expected one, and the MAC matches. Otherwise the reply carries only the context and
// read_at. The reply is called in every case when set.
void handle_read_clock(WorkerContext& cx, const ReadClock& cmd) {
    ClockReading reading;
    reading.context = cmd.context;
    auto regs = cx.link.get<ClockRegisters>(wifi_base_url(cmd.address), "/api/registers", "device clock",
                                            cx.link.timeouts().normal);
    reading.read_at = std::chrono::steady_clock::now();
    if (regs && regs->sw_version >= 12 && regs->sw_version == cmd.context.expected_firmware &&
        same_mac(regs->mac, cmd.context.mac)) {
        reading.date_time = recorder_date_time(*regs);
        reading.sd_present = regs->sd_card_status.has_value() && *regs->sd_card_status < 4;
        reading.sd_status = regs->sd_card_status.value_or(0);
        reading.csv_supported = regs->sd_csv_capability == kCsvCapable && regs->sw_version != 12;
        // State 2 marks an unusable status; otherwise it is the status's low bit, so status 0x05
        // gives 1.
        if (regs->sw_version == 12 || regs->time_sync_capability != kPolicyCapable || !regs->time_sync_status)
            reading.time_sync_state = 2;
        else
            reading.time_sync_state = *regs->time_sync_status & 1;
    }
    if (cmd.reply) cmd.reply(std::move(reading));
}

namespace {

// Steps 2-8 of a synchronisation; the caller reports the outcome.
TimeSyncOutcome synchronise(WorkerContext& cx, TimeSyncRules& rules, const SetDateTime& cmd) {
    using K = TimeSyncOutcome::Kind;
    const TimeSyncJob& job = cmd.job;
    // The reference is converted first, so a bad one fails before any network traffic.
    auto fields = rules.reference_to_clock_fields(job);
    if (!fields) return TimeSyncOutcome::failed(fields.error().text);

    const std::string base = wifi_base_url(cmd.address);
    auto regs = wifi_check_clock_identity(cx.link, base, cmd.mac);
    bool capable = false;
    // A failed register read is tolerated, except on an identity mismatch, so a manual sync can
    // still write the date. A capable recorder gets the policy written first, and a failure there
    // ends the sync.
    if (!regs) {
        if (regs.error().text == "TIME_SYNC_IDENTITY_MISMATCH") return TimeSyncOutcome::failed(regs.error().text);
    } else if (regs->time_sync_capability == kPolicyCapable) {
        auto p = wifi_write_time_policy(cx.link, cmd.address, cmd.mac, time_sync_policy_flag());
        if (!p) return TimeSyncOutcome::failed(p.error().text);
        capable = true;
    }

    // An automatic sync needs the registers. A capable recorder's status is read again after the
    // policy write. Unless the policy flag is 1, bit 0x04 defers the sync, and both low bits set
    // skip it: status 0x07 defers, because 0x04 is tested first. A recorder that is not capable is
    // judged by its own clock through the rules.
    if (job.automatic) {
        if (!regs) return TimeSyncOutcome::failed(regs.error().text);
        if (capable) {
            auto again = wifi_check_clock_identity(cx.link, base, cmd.mac);
            if (!again) return TimeSyncOutcome::failed(again.error().text);
            if (!again->time_sync_status) return TimeSyncOutcome::failed("missing synchronization status");
            const uint8_t status = *again->time_sync_status;
            if (time_sync_policy_flag() != 1) {
                if (status & 0x04) return TimeSyncOutcome::of(K::Deferred);
                if ((status & 0x03) == 0x03) return TimeSyncOutcome::of(K::SkippedNtpCurrent);
            }
        } else {
            auto recorder = recorder_date_time(*regs);
            if (!rules.needs_time_sync(job, recorder)) return rules.clock_difference_outcome(job, recorder);
        }
    }

    // The fields are converted again here, after the exchanges above, and these are the values
    // that get written.
    fields = rules.reference_to_clock_fields(job);
    if (!fields) return TimeSyncOutcome::failed(fields.error().text);
    DateRequest date;
    // The automatic flag is sent only to capable recorders.
    if (capable) date.automatic = job.automatic;
    // The year is stored as an offset from 2000, so 2025 is sent as 25.
    date.year = static_cast<uint8_t>(fields->year - 2000);
    date.month = static_cast<uint8_t>(fields->month);
    date.day = static_cast<uint8_t>(fields->day);
    date.hour = static_cast<uint8_t>(fields->hour);
    date.minute = static_cast<uint8_t>(fields->minute);
    date.second = static_cast<uint8_t>(fields->second);
    auto reply = cx.link.post<StatusResponse>(base, "/api/date", date_body(date), "date", cx.link.timeouts().normal);
    if (!reply) return TimeSyncOutcome::failed(reply.error().text);
    if (reply->status != "ok") return TimeSyncOutcome::failed("date update rejected");

    // A recorder that is not capable also gets the reference as Unix seconds on /time. A sync
    // result in the date reply still decides the outcome over Written.
    if (!capable) {
        auto t = cx.link.post<StatusResponse>(base, "/time", time_body(rules.reference_unix_seconds(job)), "time",
                                              cx.link.timeouts().normal);
        if (!t) return TimeSyncOutcome::failed(t.error().text);
        if (t->status != "ok") return TimeSyncOutcome::failed("system UTC update rejected");
        if (reply->sync_result) return sync_outcome_from_device(*reply->sync_result, reply->sync_difference_seconds);
        return TimeSyncOutcome::of(K::Written);
    }
    if (reply->sync_result) return sync_outcome_from_device(*reply->sync_result, reply->sync_difference_seconds);
    // A capable recorder that gives no result for an automatic sync yields AcceptedUnconfirmed.
    return TimeSyncOutcome::of(job.automatic ? K::AcceptedUnconfirmed : K::Written);
}

}  // namespace

void handle_set_date_time(WorkerContext& cx, const SetDateTime& cmd) {
    cx.log()->info("WiFi: SetDateTime for {}", cmd.mac);
    // Without rules the command is only logged: nothing is recorded and no status is posted.
    if (!cx.deps.time_rules) {
        cx.log()->error("WiFi SetDateTime error for {}: {}", cmd.address, "no clock rules");
        return;
    }
    TimeSyncOutcome outcome = synchronise(cx, *cx.deps.time_rules, cmd);
    // Every outcome is recorded, but only manual jobs post a status to the UI.
    cx.deps.time_rules->record_sync_result(cmd.job, cmd.mac, "Wi-Fi", outcome);
    if (!cmd.job.automatic) {
        auto code = sync_status_code(outcome);
        (void)cx.post([mac = cmd.mac, code](WifiUiSink& sink) { sink.apply_time_sync_status(mac, code); });
    }
}

}  // namespace vurnal::wifi
