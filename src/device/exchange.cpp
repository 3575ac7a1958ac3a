/*
 * Implements the low-level request and answer rules for both recorder links: HID reports for older
 * recorders and a serial CDC port for current ones. transceive_once clears pending input, writes
 * one frame and waits until answer_deadline for a 64-byte answer whose first byte is not 0.
 * cmd_transceive wraps it with one retry after retry_pause. erase_event_memory and cdc_request
 * make a single attempt, the erase waiting up to erase_deadline. On both read paths an answer
 * starting with 0 is discarded and waiting goes on.
 */
#include "device/exchange.h"

#include "device/usb_log.h"

namespace vurnal::device {

// Reads with a 0 ms time-out until a read fails or returns nothing; the guard caps this at 1000
// reports so a device that keeps sending cannot hold the loop. report_size is clamped to the
// 65-byte scratch buffer.
void hid_drain_input(HidDevice& dev, size_t report_size) {
    std::array<uint8_t, 65> scratch{};
    const size_t n = std::min<size_t>(report_size, scratch.size());
    for (int guard = 0; guard < 1000; ++guard) {
        auto r = dev.read_timeout(std::span(scratch.data(), n), 0);
        if (!r.ok() || *r == 0) return;
    }
}

// Each read waits at most hid_single_read milliseconds, and the deadline is checked only between
// reads, so the call can run past it by up to one read time.
Result<size_t> hid_read_answer(HidDevice& dev, std::span<uint8_t> buffer, Deadline deadline) {
    const int single = static_cast<int>(usb_timings().hid_single_read.count());
    for (;;) {
        if (past(deadline)) return err(kTimeoutText);
        auto r = dev.read_timeout(buffer, single);
        if (!r.ok()) return Error{r.error()};
        // Empty reads and reports starting with 0 are skipped; the byte count of the first
        // accepted report is returned.
        if (*r > 0 && buffer[0] != 0) return *r;
    }
}

Status hid_write(HidDevice& dev, const Report& report) {
    auto r = dev.write(report);
    if (!r.ok()) return Error{r.error()};
    return ok_status();
}

// After failed attempt i the pause is write_pause_unit times i, so with 3 attempts the pauses are
// 1, 2 and 3 units, the last one before the error is returned.
Status cdc_write_frame(SerialPort& port, std::span<const uint8_t> bytes, int attempts) {
    std::string last;
    for (int i = 1; i <= attempts; ++i) {
        auto r = port.write_all(bytes);
        if (r.ok()) return ok_status();
        last = r.error();
        usb_log()->debug("[ota][CDC] write nieudany (proba {}/{}): {}", i, attempts, last);
        sleep_for(usb_timings().write_pause_unit * i);
    }
    return err(last);
}

Status cdc_read_frame(SerialPort& port, std::span<uint8_t> buffer, Deadline deadline) {
    // The port time-out makes each read return periodically so that the deadline below gets
    // checked.
    if (auto r = port.set_timeout(usb_timings().port_read_timeout); !r.ok()) return Error{r.error()};
    size_t collected = 0;
    for (;;) {
        while (collected < buffer.size()) {
            if (past(deadline)) return err(kTimeoutText);
            PortRead r = port.read(buffer.subspan(collected));
            if (r.kind == PortRead::Kind::Failed) return err(r.error);
            // Read results that are neither data nor failure add nothing and loop back to the
            // deadline check.
            if (r.kind == PortRead::Kind::Data) collected += r.count;
        }
        // A full frame starting with 0 is dropped whole and collection restarts at offset 0 under
        // the same deadline.
        if (buffer[0] != 0) return ok_status();
        collected = 0;
    }
}

// The slot sits in byte 1 of an NVS read and in byte 2 of an NVS write, after its length byte, as
// nvs_read_frame and nvs_write_frame place it.
bool frame_carries_password(const Frame& f) {
    if (f[0] == kCmdNvsRead) return f[1] == kSlotWifiPassword || f[1] == kSlotRecorderPassword;
    if (f[0] == kCmdNvsWrite) return f[2] == kSlotWifiPassword || f[2] == kSlotRecorderPassword;
    return false;
}

namespace {

Result<Frame> transceive_once(const UsbTransport& t, const Frame& frame) {
    Frame answer{};
    // Stale reports are drained first so an earlier answer is not taken for this one; the frame is
    // sent as a 65-byte report with id 0.
    if (t.kind() == UsbTransport::Kind::HidOld) {
        HidDevice& dev = t.hid_device();
        hid_drain_input(dev);
        if (auto w = hid_write(dev, to_report(frame)); !w.ok()) return Error{w.error()};
        auto r = hid_read_answer(dev, answer, deadline_in(usb_timings().answer_deadline));
        if (!r.ok()) return Error{r.error()};
        return answer;
    }
    SerialPort& port = t.port();
    (void)port.clear_input();
    if (auto w = cdc_write_frame(port, frame, 3); !w.ok()) return Error{w.error()};
    if (auto r = cdc_read_frame(port, answer, deadline_in(usb_timings().answer_deadline)); !r.ok())
        return Error{r.error()};
    // Answers to password-slot requests are never written to the log.
    if (!frame_carries_password(frame)) usb_log()->debug("[cmd_transceive][CDC] RX: {}", hex_list(answer));
    return answer;
}

}  // namespace

// A transport with no device gives nothing without trying; the first failure's error is logged,
// the second's is dropped.
std::optional<Frame> cmd_transceive(const UsbTransport& t, const Frame& frame) {
    if (t.kind() == UsbTransport::Kind::NoDevice) return std::nullopt;
    auto first = transceive_once(t, frame);
    if (first.ok()) return *first;
    usb_log()->debug("[cmd_transceive] proba 1/2 nieudana ({}), ponawiam po chwili", first.error());
    sleep_for(usb_timings().retry_pause);
    auto second = transceive_once(t, frame);
    if (second.ok()) return *second;
    return std::nullopt;
}

// Sent once with no input drain; success needs the answer's first byte to be kStatusOk, so
// kStatusRejected or any other status gives false.
bool erase_event_memory(const UsbTransport& t) {
    const Frame f = erase_frame();
    const Deadline deadline = deadline_in(usb_timings().erase_deadline);
    Frame answer{};
    switch (t.kind()) {
    case UsbTransport::Kind::HidOld: {
        if (!hid_write(t.hid_device(), to_report(f)).ok()) return false;
        auto r = hid_read_answer(t.hid_device(), answer, deadline);
        return r.ok() && answer[0] == kStatusOk;
    }
    case UsbTransport::Kind::Cdc: {
        if (!t.port().write_all(f).ok()) return false;
        if (!cdc_read_frame(t.port(), answer, deadline).ok()) return false;
        return answer[0] == kStatusOk;
    }
    case UsbTransport::Kind::NoDevice: return false;
    }
    return false;
}

Result<Frame> cdc_request(SerialPort& port, const Frame& frame) {
    if (auto c = port.clear_input(); !c.ok()) return Error{c.error()};
    if (auto w = port.write_all(frame); !w.ok()) return Error{w.error()};
    Frame answer{};
    if (auto r = cdc_read_frame(port, answer, deadline_in(usb_timings().answer_deadline)); !r.ok())
        return Error{r.error()};
    return answer;
}

}  // namespace vurnal::device
