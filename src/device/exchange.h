#pragma once
// Low-level exchange rules shared by every recorder operation over USB.
#include "device/frames.h"
#include "device/transport.h"

#include <chrono>
#include <optional>

namespace vurnal::device {

using Deadline = std::chrono::steady_clock::time_point;
inline Deadline deadline_in(Ms d) { return std::chrono::steady_clock::now() + d; }
inline bool past(Deadline d) { return std::chrono::steady_clock::now() > d; }

inline constexpr const char* kTimeoutText = "Brak odpowiedzi urządzenia (timeout)";

// Discards pending input reports (reads with a 0 ms time-out).
void hid_drain_input(HidDevice& dev, size_t report_size = 64);
// First report that is not empty and does not start with 0; bytes read.
Result<size_t> hid_read_answer(HidDevice& dev, std::span<uint8_t> buffer, Deadline deadline);
// Writes a report; a write error is returned, the count accepted is not checked.
Status hid_write(HidDevice& dev, const Report& report);

Status cdc_write_frame(SerialPort& port, std::span<const uint8_t> bytes, int attempts);
// Exactly buffer.size() bytes; frames starting with 0 are thrown away.
Status cdc_read_frame(SerialPort& port, std::span<uint8_t> buffer, Deadline deadline);

// The general exchange with one retry; nothing when both attempts fail.
std::optional<Frame> cmd_transceive(const UsbTransport& t, const Frame& frame);
bool erase_event_memory(const UsbTransport& t);

// One request on a serial port: input discarded (failure is an error), one
// write, one 64-byte answer within the answer deadline.
Result<Frame> cdc_request(SerialPort& port, const Frame& frame);

// Whether a frame or its answer carries a stored password (never logged).
bool frame_carries_password(const Frame& frame);

}  // namespace vurnal::device
