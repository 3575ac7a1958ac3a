/*
 * Connects the USB workers to the shared clock rules. UsbJobAdapter wraps a TimeSyncJob and
 * answers the worker's UsbTimeSyncJob calls by converting clock blocks and outcomes between the
 * USB types and the device types. The channel ports wrap each request into an LpcCommand or
 * UsbCommand. Logging, status codes and the scheduler reply all go through the time_sync
 * functions, so the USB and Wi-Fi paths report alike.
 */
#include "device/time/usb_wiring.h"

namespace vurnal::device {

namespace {

TimeSyncOutcome from_usb(const UsbSyncOutcome& o) {
    using U = UsbSyncOutcome::Kind;
    using K = TimeSyncOutcome::Kind;
    switch (o.kind) {
    case U::ClockWritten: return TimeSyncOutcome::of(K::ClockWritten);
    case U::SkippedWithinTolerance: return TimeSyncOutcome::skipped(o.difference_seconds);
    case U::SkippedRecorderNtpCurrent: return TimeSyncOutcome::of(K::SkippedRecorderNtpCurrent);
    case U::AcceptedUnconfirmed: return TimeSyncOutcome::of(K::AcceptedUnconfirmed);
    case U::DeferredToRecorderNtp: return TimeSyncOutcome::of(K::DeferredToRecorderNtp);
    }
    // Reached only for a kind that no case names.
    return TimeSyncOutcome::of(K::Failed);
}

UsbSyncOutcome to_usb(const TimeSyncOutcome& o) {
    using U = UsbSyncOutcome::Kind;
    using K = TimeSyncOutcome::Kind;
    switch (o.kind) {
    case K::SkippedWithinTolerance: return {U::SkippedWithinTolerance, o.difference_seconds};
    case K::SkippedRecorderNtpCurrent: return {U::SkippedRecorderNtpCurrent, 0};
    case K::AcceptedUnconfirmed: return {U::AcceptedUnconfirmed, 0};
    case K::DeferredToRecorderNtp: return {U::DeferredToRecorderNtp, 0};
    // Every kind without a listed USB counterpart, Failed and BlockedDstWindow among them, maps to
    // ClockWritten.
    default: return {U::ClockWritten, 0};
    }
}

}  // namespace

SyncResult to_sync_result(const UsbSyncResult& r) {
    if (!r) return Error{r.error()};
    return from_usb(r.value());
}

Result<ClockFields> UsbJobAdapter::clock_fields_now() const { return reference_to_clock_fields(job_); }

bool UsbJobAdapter::needs_time_sync(const ClockFields& block) const {
    return device::needs_time_sync(job_, decode_clock_fields(block));
}

UsbSyncOutcome UsbJobAdapter::clock_difference_outcome(const ClockFields& block) const {
    const auto clock = decode_clock_fields(block);
    // An undecodable recorder block yields a skip with zero difference rather than an error.
    if (!clock) return {UsbSyncOutcome::Kind::SkippedWithinTolerance, 0};
    return to_usb(device::clock_difference_outcome(job_, *clock));
}

Result<std::optional<UsbSyncOutcome>> UsbJobAdapter::parse_time_write_response(std::span<const uint8_t> answer) const {
    auto r = device::parse_time_write_response(answer);
    if (!r) return Error{r.error()};
    // An empty optional tells the worker the write was acknowledged without a reported outcome.
    if (std::holds_alternative<PlainAck>(r.value())) return std::optional<UsbSyncOutcome>();
    return std::optional<UsbSyncOutcome>(to_usb(std::get<TimeSyncOutcome>(r.value())));
}

void UsbJobAdapter::record_sync_result(const std::string& device_key, const std::string& transport_label,
                                       const UsbSyncResult& result) {
    device::record_sync_result(job_, device_key, transport_label, to_sync_result(result));
}

std::string UsbJobAdapter::sync_status_code(const UsbSyncResult& result) const {
    return device::sync_status_code(to_sync_result(result));
}

bool LpcChannelPort::sync_time(const std::string& device_key, const TimeSyncJob& job) {
    // Each command owns a new adapter holding its own copy of the job; send's result is negated to
    // give the port's true-on-success answer.
    return !tx_.send(lpc_command::SyncTime{device_key, std::make_shared<UsbJobAdapter>(job)});
}

bool UsbChannelPort::sync_time(const std::string& device_key, const TimeSyncJob& job) {
    return !tx_.send(usb_command::SyncTime{device_key, std::make_shared<UsbJobAdapter>(job)});
}

bool UsbChannelPort::write_time_policy(const std::string& device_key, bool policy) {
    // The policy travels as one byte: 1 when the program's time has priority, else 0.
    return !tx_.send(usb_command::WriteTimePolicy{device_key, uint8_t(policy ? 1 : 0)});
}

bool UsbChannelPort::read_clock(const ClockReadRequest& request) {
    return !tx_.send(usb_command::ReadClock{request});
}

}  // namespace vurnal::device
