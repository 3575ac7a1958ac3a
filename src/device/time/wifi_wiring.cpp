/*
 * Binds the time services to the Wi-Fi worker. to_wifi_job fixes the reference as an absolute time
 * point and stores the original TimeSyncJob in the std::any device_job. WifiTimeRules unpacks that
 * job with inner, so clock fields, tolerance checks and result recording, reply included, follow
 * the same rules as the USB path. The channel port turns sync, policy and clock-read requests into
 * Wi-Fi commands. A clock read answers through a closure that rebuilds a ClockReading.
 */
#include "device/time/wifi_wiring.h"

namespace vurnal::device {

namespace {

// The job a Wi-Fi job carries; a job made elsewhere gets a fresh manual one.
TimeSyncJob inner(const wifi::TimeSyncJob& w) {
    // Returning the stored job keeps its monotonic anchor and reply, so automatic Wi-Fi syncs
    // still report back to the scheduler.
    if (const auto* j = std::any_cast<TimeSyncJob>(&w.device_job)) return *j;
    TimeSyncJob j;
    // Anchors the absolute reference at the current monotonic instant, so reference_now adds only
    // the time elapsed from here.
    j.reference = ReferenceTime{process_mono_clock()->now(),
                                std::chrono::time_point_cast<std::chrono::nanoseconds>(w.reference),
                                TimeSource::ComputerClock};
    j.automatic = w.automatic;
    return j;
}

std::optional<CivilTime> civil_of(const std::optional<wifi::LocalDateTime>& t) {
    if (!t) return std::nullopt;
    const std::array<uint8_t, 6> block{uint8_t(t->second), uint8_t(t->minute), uint8_t(t->hour),
                                       uint8_t(t->day),    uint8_t(t->month),  uint8_t(t->year - 2000)};
    // Years outside 2000 to 2099 have no one-byte offset and count as an unreadable clock.
    if (t->year < 2000 || t->year > 2099) return std::nullopt;
    return decode_clock_fields(block);
}

}  // namespace

wifi::TimeSyncJob to_wifi_job(const TimeSyncJob& job) {
    wifi::TimeSyncJob w;
    w.reference = TimePoint(std::chrono::duration_cast<TimePoint::duration>(
        reference_now(job.reference, process_mono_clock()->now()).time_since_epoch()));
    w.automatic = job.automatic;
    w.device_job = job;
    return w;
}

net::Result<wifi::ClockFields> WifiTimeRules::reference_to_clock_fields(const wifi::TimeSyncJob& w) {
    auto f = device::reference_to_clock_fields(inner(w));
    if (!f) return net::Error::other(f.error());
    const ClockFields& b = f.value();
    // Reverses the order to year first and restores the full year, e.g. offset 24 gives 2024.
    return wifi::ClockFields{2000 + b[5], b[4], b[3], b[2], b[1], b[0]};
}

int64_t WifiTimeRules::reference_unix_seconds(const wifi::TimeSyncJob& w) {
    return reference_to_local(inner(w)).time_since_epoch().count();
}

bool WifiTimeRules::needs_time_sync(const wifi::TimeSyncJob& w, const std::optional<wifi::LocalDateTime>& recorder) {
    return device::needs_time_sync(inner(w), civil_of(recorder));
}

wifi::TimeSyncOutcome WifiTimeRules::clock_difference_outcome(const wifi::TimeSyncJob& w,
                                                              const std::optional<wifi::LocalDateTime>& recorder) {
    const auto clock = civil_of(recorder);
    // A missing or invalid recorder time yields a zero difference.
    const int64_t d = clock ? device::clock_difference_outcome(inner(w), *clock).difference_seconds : 0;
    return wifi::TimeSyncOutcome::of(wifi::TimeSyncOutcome::Kind::Skipped, d);
}

SyncResult to_sync_result(const wifi::TimeSyncOutcome& o) {
    using W = wifi::TimeSyncOutcome::Kind;
    using K = TimeSyncOutcome::Kind;
    switch (o.kind) {
    case W::Written: return TimeSyncOutcome::of(K::ClockWritten);
    case W::Skipped: return TimeSyncOutcome::skipped(o.difference_seconds);
    case W::SkippedNtpCurrent: return TimeSyncOutcome::of(K::SkippedRecorderNtpCurrent);
    case W::AcceptedUnconfirmed: return TimeSyncOutcome::of(K::AcceptedUnconfirmed);
    case W::Deferred: return TimeSyncOutcome::of(K::DeferredToRecorderNtp);
    case W::Failed: break;
    }
    // Failed becomes an error with the worker's text, which record_sync_result maps to
    // BlockedDstWindow when it holds the DST marker.
    return Error{o.error};
}

void WifiTimeRules::record_sync_result(const wifi::TimeSyncJob& w, const std::string& mac, const std::string& transport,
                                       const wifi::TimeSyncOutcome& outcome) {
    device::record_sync_result(inner(w), mac, transport, to_sync_result(outcome));
}

bool WifiChannelPort::sync_time(const std::string& address, const std::string& device_key, const TimeSyncJob& job) {
    return !tx_.send(wifi::SetDateTime{address, device_key, to_wifi_job(job)});
}

bool WifiChannelPort::write_time_policy(const std::string& address, const std::string& mac, bool policy) {
    return !tx_.send(wifi::WriteTimePolicy{address, mac, uint8_t(policy ? 1 : 0)});
}

bool WifiChannelPort::read_clock(const std::string& address, const ClockReadRequest& request) {
    wifi::ReadClock cmd;
    cmd.address = address;
    cmd.context.mac = request.device_key;
    cmd.context.expected_firmware = uint8_t(request.firmware_number);
    // The closure holds its own copy of the request so it can answer after this call returns;
    // received_at is the worker's read time, not the callback time.
    cmd.reply = [request](wifi::ClockReading r) {
        ClockReading out;
        out.device_key = request.device_key;
        out.order_number = request.order_number;
        out.request_id = request.request_id;
        out.firmware_number = request.firmware_number;
        out.via_network = true;
        out.received_at = r.read_at;
        if (r.date_time)
            if (auto c = civil_of(r.date_time)) out.clock = to_civil_date_time(*c);
        out.sd_status_known = r.sd_present;
        out.sd_status = r.sd_status;
        out.csv_capable = r.csv_supported;
        out.sync_status_bit = r.time_sync_state;
        request.reply.send(std::move(out));
    };
    return !tx_.send(std::move(cmd));
}

}  // namespace vurnal::device
