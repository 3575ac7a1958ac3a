/*
 * Carries register reads and two-step buffer writes to a recorder over either the older HID link
 * or the CDC serial link, and builds clock and time-policy writes on top of them.
 * read_register_block and write_datetime pick the link from UsbTransport::kind and fail with an
 * error for any other kind. write_time_policy_usb reads identification and capability registers
 * before touching the policy byte. sync_time_usb first sets the policy and then, depending on the
 * job and on what the policy reports, either writes the clock, compares it with the recorder's or
 * returns a decision taken from the recorder's status register.
 */
#include "device/clock_write.h"

#include "device/exchange.h"
#include "device/frames.h"
#include "device/usb_log.h"

namespace vurnal::device {

namespace {

constexpr const char* kReadRejected = "Synchronization register READ rejected or short";

// Status byte of an answer: byte 0 when it is a status, else byte 1.
std::optional<uint8_t> locate_status(const Frame& a) {
    // HID answers may carry the status in byte 0 or byte 1, so both are tried in that order; if
    // neither holds an OK or rejected status, the caller treats the answer as invalid.
    if (a[0] == kStatusOk || a[0] == kStatusRejected) return a[0];
    if (a[1] == kStatusOk || a[1] == kStatusRejected) return a[1];
    return std::nullopt;
}

// Sends one frame over HID (input drained first) and waits for a report.
Result<Frame> hid_frame_exchange(HidDevice& dev, const Frame& frame) {
    // Stale reports are drained before writing so that the next report read is the answer to this
    // frame and not a leftover one.
    hid_drain_input(dev, 65);
    if (auto w = hid_write(dev, to_report(frame)); !w.ok()) return Error{w.error()};
    std::array<uint8_t, 65> buf{};
    auto n = hid_read_answer(dev, buf, deadline_in(usb_timings().answer_deadline));
    if (!n.ok()) return Error{n.error()};
    Frame a{};
    // The read buffer holds 65 bytes, but only the first 64 become the frame.
    std::copy_n(buf.begin(), 64, a.begin());
    return a;
}

// Pending serial input is cleared first, with its result ignored, so that an old answer cannot be
// read as the reply to this frame.
Result<Frame> cdc_frame_exchange(SerialPort& port, const Frame& frame) {
    (void)port.clear_input();
    if (auto w = port.write_all(frame); !w.ok()) return Error{w.error()};
    Frame a{};
    if (auto r = cdc_read_frame(port, a, deadline_in(usb_timings().answer_deadline)); !r.ok()) return Error{r.error()};
    return a;
}

// Answer to a policy-byte write, where no job is at hand: accepted or not.
Result<std::optional<UsbSyncOutcome>> plain_write_answer(const Frame& a) {
    // Used only when write_datetime has no job: anything other than an OK status in byte 0 counts
    // as a refused write, and success carries no outcome.
    if (a[0] != kStatusOk) return err("Urządzenie nie potwierdziło zapisu czasu");
    return std::optional<UsbSyncOutcome>{};
}

}  // namespace

Result<std::vector<uint8_t>> read_register_block(const UsbTransport& t, uint8_t offset, uint8_t count) {
    const Frame frame = register_read_frame(offset, count);
    Result<Frame> answer = t.kind() == UsbTransport::Kind::HidOld ? hid_frame_exchange(t.hid_device(), frame)
                           : t.kind() == UsbTransport::Kind::Cdc  ? cdc_frame_exchange(t.port(), frame)
                                                                  : Result<Frame>(err("No device connected"));
    if (!answer.ok()) return Error{answer.error()};
    const Frame& a = *answer;
    // The status position is found as in locate_status, but an answer with neither status in byte
    // 0 is read from byte 1 without a further check. Data starts just after the status. For
    // example, status at 1 and count 2 return bytes 2 and 3.
    const size_t status_at = (a[0] == kStatusOk || a[0] == kStatusRejected) ? 0 : 1;
    // A rejected status, or a count reaching past the end of the frame, yields the same error, so
    // callers always get exactly count bytes or an error.
    if (a[status_at] != kStatusOk || status_at + 1 + count > a.size()) return err(kReadRejected);
    return std::vector<uint8_t>(a.begin() + status_at + 1, a.begin() + status_at + 1 + count);
}

Result<std::optional<UsbSyncOutcome>> write_datetime(const UsbTransport& t, uint8_t offset,
                                                     std::span<const uint8_t> data, const UsbTimeSyncJob* job) {
    auto log = usb_log();
    const Frame fill = fill_buffer_frame(data);
    const Frame save = save_buffer_frame(offset);
    const std::string at = hex6(kRegisterBase + offset);
    // On HID, either step fails when no status can be found in the answer or the status is
    // rejected. Success returns an empty outcome, and job is never consulted.
    if (t.kind() == UsbTransport::Kind::HidOld) {
        log->debug("[write_datetime][HID Old] TX FILLBUFFER datetime: {}", hex_list(fill));
        auto a = hid_frame_exchange(t.hid_device(), fill);
        if (!a.ok()) return Error{a.error()};
        log->debug("[write_datetime][HID Old] RX FILLBUFFER ack: {}", hex_list(*a));
        auto s = locate_status(*a);
        if (!s) return err("Invalid HID ACK");
        if (*s == kStatusRejected) {
            log->debug("[write_datetime][HID Old] device returned error on FILLBUFFER");
            return err("Device rejected FILLBUFFER");
        }
        log->debug("[write_datetime][HID Old] TX SAVEBUFFER @0x{}: {}", at, hex_list(save));
        a = hid_frame_exchange(t.hid_device(), save);
        if (!a.ok()) return Error{a.error()};
        log->debug("[write_datetime][HID Old] RX SAVEBUFFER ack: {}", hex_list(*a));
        s = locate_status(*a);
        if (!s) return err("Invalid HID ACK");
        if (*s == kStatusRejected) return err("Device Error");
        return std::optional<UsbSyncOutcome>{};
    }
    // On CDC, both steps are sent as FILLBUFFER followed by SAVEBUFFER at the given offset. Each
    // answer is rejected only when byte 0 holds the rejected status, so any other first byte lets
    // the sequence go on.
    if (t.kind() != UsbTransport::Kind::Cdc) return err("No device connected");
    SerialPort& port = t.port();
    log->debug("[write_datetime][CDC] TX FILLBUFFER datetime: {}", hex_list(fill));
    (void)port.clear_input();
    if (auto w = port.write_all(fill); !w.ok()) {
        log->warn("[write_datetime][CDC] urządzenie odrzuciło zapis FILLBUFFER (błąd I/O): {}", w.error());
        return Error{w.error()};
    }
    Frame a{};
    if (auto r = cdc_read_frame(port, a, deadline_in(usb_timings().answer_deadline)); !r.ok()) {
        log->warn("[write_datetime][CDC] brak odpowiedzi urządzenia na FILLBUFFER: {}", r.error());
        return Error{r.error()};
    }
    log->debug("[write_datetime][CDC] RX FILLBUFFER ack: {}", hex_list(a));
    if (a[0] == kStatusRejected) {
        log->warn("[write_datetime][CDC] urządzenie odrzuciło komendę FILLBUFFER (status 0xF1)");
        return err("Urządzenie odrzuciło zapis daty/czasu (FILLBUFFER)");
    }
    log->debug("[write_datetime][CDC] TX SAVEBUFFER @0x{}: {}", at, hex_list(save));
    (void)port.clear_input();
    if (auto w = port.write_all(save); !w.ok()) {
        log->warn("[write_datetime][CDC] urządzenie odrzuciło zapis SAVEBUFFER (błąd I/O): {}", w.error());
        return Error{w.error()};
    }
    // The frame is zeroed so that nothing from the FILLBUFFER answer is left over if the next read
    // fills less of it.
    a.fill(0);
    if (auto r = cdc_read_frame(port, a, deadline_in(usb_timings().answer_deadline)); !r.ok()) {
        log->warn("[write_datetime][CDC] brak odpowiedzi urządzenia na SAVEBUFFER: {}", r.error());
        return Error{r.error()};
    }
    log->debug("[write_datetime][CDC] RX SAVEBUFFER ack: {}", hex_list(a));
    if (a[0] == kStatusRejected) {
        log->warn("[write_datetime][CDC] urządzenie odrzuciło komendę SAVEBUFFER (status 0xF1)");
        return err("Urządzenie odrzuciło zapis daty/czasu (SAVEBUFFER)");
    }
    // With a job, the SAVEBUFFER answer is interpreted by the job. Without one, it must start with
    // an OK status.
    return job ? job->parse_time_write_response(a) : plain_write_answer(a);
}

Result<bool> write_time_policy_usb(const UsbTransport& t, uint8_t policy) {
    // Any link other than CDC reports the policy as unsupported instead of failing.
    if (t.kind() != UsbTransport::Kind::Cdc) return false;
    auto id = read_register_block(t, 0x00, 2);
    if (!id.ok()) return Error{id.error()};
    // The two bytes at offset 0 must show byte 1 at least 13 and byte 0 between 3 and 8. For
    // example, bytes {5, 14} pass, while {9, 14} and {5, 12} return false.
    if ((*id)[1] < 13 || (*id)[0] < 3 || (*id)[0] > 8) return false;
    auto cap = read_register_block(t, 0x1E, 1);
    // A failed capability read also counts as unsupported, so a recorder that refuses this
    // register is not reported as an error.
    if (!cap.ok() || (*cap)[0] != 0xA1) return false;
    auto current = read_register_block(t, 0x1F, 1);
    if (!current.ok()) return Error{current.error()};
    // When the stored byte already equals policy, nothing is written. Otherwise the byte is
    // written and then read back to confirm it.
    if ((*current)[0] == policy) return true;
    const uint8_t data[1] = {policy};
    if (auto w = write_datetime(t, 0x1F, data, nullptr); !w.ok()) return Error{w.error()};
    auto back = read_register_block(t, 0x1F, 1);
    if (!back.ok()) return Error{back.error()};
    if ((*back)[0] != policy) return err("time policy readback mismatch");
    return true;
}

namespace {

UsbSyncResult plain_write(const UsbTransport& t, const UsbTimeSyncJob& job) {
    auto fields = job.clock_fields_now();
    if (!fields.ok()) return Error{fields.error()};
    // The fields are taken again at send time, and whatever the write reports, a successful write
    // is turned into ClockWritten.
    auto w = write_datetime(t, 0x02, *fields, &job);
    if (!w.ok()) return Error{w.error()};
    return UsbSyncOutcome{UsbSyncOutcome::Kind::ClockWritten, 0};
}

}  // namespace

UsbSyncResult sync_time_usb(const UsbTransport& t, const UsbTimeSyncJob& job, bool app_time_priority) {
    // The job is asked for clock fields before any device traffic, so a job that cannot produce
    // them fails without changing the policy.
    if (auto first = job.clock_fields_now(); !first.ok()) return Error{first.error()};
    auto supported = write_time_policy_usb(t, app_time_priority ? 1 : 0);
    if (!supported.ok()) return Error{supported.error()};
    // Jobs that are not automatic always write the clock once the policy step has succeeded,
    // whatever the policy support.
    if (!job.automatic()) return plain_write(t, job);
    if (!*supported) {
        // Without policy support, the six clock bytes at 0x02 are read and handed to the job,
        // which decides between writing and reporting the difference.
        auto block = read_register_block(t, 0x02, 6);
        if (!block.ok()) return Error{block.error()};
        ClockFields clock{};
        std::copy_n(block->begin(), 6, clock.begin());
        if (job.needs_time_sync(clock)) return plain_write(t, job);
        return job.clock_difference_outcome(clock);
    }
    auto status = read_register_block(t, 0x20, 1);
    if (!status.ok()) return Error{status.error()};
    // The status bits are honoured only when the recorder's time has priority. If bit 0x04 is set
    // the sync is deferred, and if both low bits are set (value & 0x03 == 0x03) it is skipped.
    // With app priority the write always goes ahead.
    if (!app_time_priority) {
        if ((*status)[0] & 0x04) return UsbSyncOutcome{UsbSyncOutcome::Kind::DeferredToRecorderNtp, 0};
        if (((*status)[0] & 0x03) == 0x03) return UsbSyncOutcome{UsbSyncOutcome::Kind::SkippedRecorderNtpCurrent, 0};
    }
    auto fields = job.clock_fields_now();
    if (!fields.ok()) return Error{fields.error()};
    auto answer = write_datetime(t, 0x21, *fields, &job);
    if (!answer.ok()) return Error{answer.error()};
    // An empty outcome here means the recorder acknowledged the write without reporting its own
    // result.
    if (!answer->has_value()) return UsbSyncOutcome{UsbSyncOutcome::Kind::AcceptedUnconfirmed, 0};
    return **answer;
}

}  // namespace vurnal::device
