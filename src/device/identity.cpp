/*
 * Reads who a recorder is over either link: an older recorder gets HID reports, a current one gets
 * the same frames over its serial port. Each reader builds a register-read frame, exchanges it
 * through one of the two helpers below, checks the status in answer[0] and takes its fields from
 * the bytes after it. read_registers fetches the 16-byte block at register 0x00. When that block's
 * last five bytes, from register 0x0B on, are not all zero, it clears them in the recorder with a
 * FILLBUFFER of zeros and then a SAVEBUFFER before returning the block.
 */
#include "device/identity.h"

#include "device/exchange.h"
#include "device/usb_log.h"

namespace vurnal::device {

namespace {

// Returned when the recorder rejects SAVEBUFFER, and on the serial path also when it rejects
// FILLBUFFER.
constexpr const char* kDeviceError = "Device Error";

// Sends a READ over HID (with or without draining first) and waits for the answer.
Result<size_t> hid_read_exchange(HidDevice& dev, const Report& report, Frame& answer, bool drain) {
    // Draining throws away input left from earlier exchanges, so the answer read next belongs to
    // this request. read_mac asks for it; the register and firmware readers do not.
    if (drain) hid_drain_input(dev);
    if (auto w = hid_write(dev, report); !w.ok()) return Error{w.error()};
    return hid_read_answer(dev, answer, deadline_in(usb_timings().answer_deadline));
}

// Clears input (failure ignored), writes, reads one frame.
Status cdc_exchange(SerialPort& port, const Frame& frame, Frame& answer) {
    (void)port.clear_input();
    if (auto w = port.write_all(frame); !w.ok()) return w;
    return cdc_read_frame(port, answer, deadline_in(usb_timings().answer_deadline));
}

}  // namespace

// Branches on the transport kind. HidOld gives the model text for byte 1 of the READ at 0x00, and
// Cdc gives the six bytes read at 0x13 as MAC text. NoDevice and any other kind give nothing.
std::optional<std::string> read_mac(const UsbTransport& t) {
    auto log = usb_log();
    if (t.kind() == UsbTransport::Kind::HidOld) {
        const Report report = to_report(register_read_frame(0x00, 16));
        log->debug("[read_mac][HID Old] TX READ @0x200000 len=16: {}", hex_list(report));
        Frame answer{};
        auto n = hid_read_exchange(t.hid_device(), report, answer, true);
        if (!n.ok()) return std::nullopt;
        log->debug("[read_mac][HID Old] RX ({} bajtów): {}", *n, hex_list(answer));
        // An answer needs the status byte plus the model byte, so a count of one or less, or any
        // status but kStatusOk, is refused.
        if (*n <= 1 || answer[0] != kStatusOk) {
            log->debug("[read_mac][HID Old] niepoprawna odpowiedź byte[0]={} n={}", hex_byte(answer[0]), *n);
            return std::nullopt;
        }
        auto model = old_model_text(answer[1]);
        if (!model) log->debug("[read_mac][HID Old] unknown model byte: {}", answer[1]);
        return model;
    }
    if (t.kind() == UsbTransport::Kind::Cdc) {
        const Frame frame = register_read_frame(0x13, 6);
        log->debug("[read_mac][CDC] TX READ @0x200013 len=6: {}", hex_list(frame));
        Frame answer{};
        if (!cdc_exchange(t.port(), frame, answer).ok()) return std::nullopt;
        log->debug("[read_mac][CDC] RX: {}", hex_list(answer));
        if (answer[0] != kStatusOk) {
            log->debug("[read_mac][CDC] niepoprawna odpowiedź byte[0]={}", hex_byte(answer[0]));
            return std::nullopt;
        }
        // The six MAC bytes follow the status byte, at answer[1] through answer[6].
        std::span<const uint8_t, 6> mac(answer.data() + 1, 6);
        // Register contents that mac_bytes_valid refuses give no key at all.
        if (!mac_bytes_valid(mac)) {
            log->debug("[read_mac][CDC] invalid/unsupported MAC in registers: {}", hex_list(mac));
            return std::nullopt;
        }
        std::string text = format_mac_text(mac);
        log->debug("[read_mac][CDC] MAC: {}", text);
        return text;
    }
    return std::nullopt;
}

// Serial only: byte 1 of the block at 0x00 is mapped to a model code, and byte 2 is the firmware
// number.
std::optional<ModelAndFirmware> get_model_and_firmware(const UsbTransport& t) {
    if (t.kind() != UsbTransport::Kind::Cdc) return std::nullopt;
    auto log = usb_log();
    const Frame frame = register_read_frame(0x00, 16);
    log->debug("[get_model_and_firmware][CDC] TX READ @0x200000 len=16: {}", hex_list(frame));
    Frame answer{};
    if (!cdc_exchange(t.port(), frame, answer).ok()) return std::nullopt;
    log->debug("[get_model_and_firmware][CDC] RX: {}", hex_list(answer));
    if (answer[0] != kStatusOk) {
        log->debug("[get_model_and_firmware][CDC] unexpected response byte[0]={}", hex_byte(answer[0]));
        return std::nullopt;
    }
    ModelAndFirmware out;
    // An unknown model byte leaves model_code empty but the result is still returned, so callers
    // must handle a firmware number with no model.
    out.model_code = model_code_from_byte(answer[1]);
    if (!out.model_code) log->debug("[get_model_and_firmware][CDC] unknown model byte: {}", answer[1]);
    out.firmware_number = answer[2];
    log->debug("[get_model_and_firmware][CDC] model={} fw={}", out.model_code ? std::to_string(*out.model_code) : "None",
               out.firmware_number);
    return out;
}

// HID-only counterpart of get_model_and_firmware. The number is byte 2 of the same block, and its
// text comes from firmware_text.
std::optional<FirmwareVersion> get_firmware_version(const UsbTransport& t) {
    if (t.kind() != UsbTransport::Kind::HidOld) return std::nullopt;
    auto log = usb_log();
    const Report report = to_report(register_read_frame(0x00, 16));
    log->debug("[get_firmware_version][HID Old] TX READ @0x200000 len=16: {}", hex_list(report));
    Frame answer{};
    // No drain here, and no byte count is checked, so only the status byte gates the result.
    if (!hid_read_exchange(t.hid_device(), report, answer, false).ok()) return std::nullopt;
    log->debug("[get_firmware_version][HID Old] RX: {}", hex_list(answer));
    if (answer[0] != kStatusOk) {
        log->debug("[get_firmware_version][HID Old] unexpected response byte[0]={}", hex_byte(answer[0]));
        return std::nullopt;
    }
    log->debug("[get_firmware_version][HID Old] version byte: {}", answer[2]);
    return FirmwareVersion{answer[2], firmware_text(answer[2])};
}

std::optional<std::string> read_alias_usb(const UsbTransport& t) {
    if (t.kind() != UsbTransport::Kind::Cdc) return std::nullopt;
    auto answer = cmd_transceive(t, nvs_read_frame(kSlotAlias));
    if (!answer) return std::nullopt;
    if ((*answer)[0] != kStatusOk) {
        usb_log()->debug("[read_alias_usb] unexpected response: {}", hex_list(*answer));
        return std::nullopt;
    }
    // Byte 1 holds the stored length and the text starts at byte 2. A length above 60 is cut, so a
    // length byte of 200 decodes 60 bytes.
    const size_t len = std::min<size_t>((*answer)[1], 60);
    return decode_text(std::span(answer->data() + 2, len));
}

// Clears the five card bytes at register 0x0B in two steps: FILLBUFFER writes zeros and SAVEBUFFER
// commits them, each waiting for its own acknowledgement.
Status reset_last_rfid(HidDevice& dev) {
    auto log = usb_log();
    const uint8_t zeros[5] = {};
    const Report fill = to_report(fill_buffer_frame(zeros));
    log->debug("[reset_last_rfid][HID] TX FILLBUFFER zeros @0x20000b: {}", hex_list(fill));
    if (auto w = hid_write(dev, fill); !w.ok()) return w;
    // The acknowledgement is read into 65 bytes, and its status is taken from byte 1, not byte 0.
    std::array<uint8_t, 65> ack{};
    if (auto r = hid_read_answer(dev, ack, deadline_in(usb_timings().answer_deadline)); !r.ok()) return Error{r.error()};
    log->debug("[reset_last_rfid][HID] RX FILLBUFFER ack: {}", hex_list(ack));
    // A rejected FILLBUFFER ends here as success with no SAVEBUFFER sent. Only a rejected
    // SAVEBUFFER is reported as kDeviceError.
    if (ack[1] == kStatusRejected) {
        log->debug("[reset_last_rfid][HID] device error on FILLBUFFER, skipping SAVEBUFFER");
        return ok_status();
    }
    const Report save = to_report(save_buffer_frame(0x0B));
    log->debug("[reset_last_rfid][HID] TX SAVEBUFFER @0x20000b: {}", hex_list(save));
    if (auto w = hid_write(dev, save); !w.ok()) return w;
    // Zeroing keeps the second check from seeing the first acknowledgement's status.
    ack.fill(0);
    if (auto r = hid_read_answer(dev, ack, deadline_in(usb_timings().answer_deadline)); !r.ok()) return Error{r.error()};
    log->debug("[reset_last_rfid][HID] RX SAVEBUFFER ack: {}", hex_list(ack));
    if (ack[1] == kStatusRejected) return err(kDeviceError);
    return ok_status();
}

// Serial form of reset_last_rfid with the same two frames. Here a rejected FILLBUFFER returns
// kDeviceError and no SAVEBUFFER is sent.
Status reset_last_rfid_cdc(SerialPort& port) {
    auto log = usb_log();
    const uint8_t zeros[5] = {};
    const Frame fill = fill_buffer_frame(zeros);
    log->debug("[reset_last_rfid_cdc][CDC] TX FILLBUFFER zeros @0x20000b: {}", hex_list(fill));
    if (auto w = port.write_all(fill); !w.ok()) return w;
    Frame ack{};
    if (auto r = cdc_read_frame(port, ack, deadline_in(usb_timings().answer_deadline)); !r.ok()) return r;
    log->debug("[reset_last_rfid_cdc][CDC] RX FILLBUFFER ack: {}", hex_list(ack));
    if (ack[1] == kStatusRejected) return err(kDeviceError);
    const Frame save = save_buffer_frame(0x0B);
    log->debug("[reset_last_rfid_cdc][CDC] TX SAVEBUFFER @0x20000b: {}", hex_list(save));
    if (auto w = port.write_all(save); !w.ok()) return w;
    ack.fill(0);
    if (auto r = cdc_read_frame(port, ack, deadline_in(usb_timings().answer_deadline)); !r.ok()) return r;
    log->debug("[reset_last_rfid_cdc][CDC] RX SAVEBUFFER ack: {}", hex_list(ack));
    if (ack[1] == kStatusRejected) return err(kDeviceError);
    return ok_status();
}

// A failed clear turns the whole call into an error, even though the block itself was read.
Result<IdentityBlock> read_registers(const UsbTransport& t) {
    auto log = usb_log();
    IdentityBlock block{};
    const Frame frame = register_read_frame(0x00, 16);
    // NoDevice is refused before any I/O, and every kind other than HidOld takes the serial
    // branch.
    if (t.kind() == UsbTransport::Kind::NoDevice) return err("No device connected");
    if (t.kind() == UsbTransport::Kind::HidOld) {
        const Report report = to_report(frame);
        log->debug("[read_registers][HID Old] TX READ @0x200000 len=16: {}", hex_list(report));
        Frame answer{};
        auto n = hid_read_exchange(t.hid_device(), report, answer, false);
        if (!n.ok()) return Error{n.error()};
        log->debug("[read_registers][HID Old] RX {} bytes: {}", *n, hex_list(std::span(answer.data(), std::min<size_t>(*n, 64))));
        // The block is copied only when the answer has 17 or more bytes (status plus 16) and an OK
        // status. Otherwise it stays all zero, and then no clearing follows.
        if (*n >= 17 && answer[0] == kStatusOk) std::copy_n(answer.begin() + 1, 16, block.begin());
    } else {
        log->debug("[read_registers][CDC] TX READ @0x200000 len=16: {}", hex_list(frame));
        Frame answer{};
        if (auto r = cdc_exchange(t.port(), frame, answer); !r.ok()) return Error{r.error()};
        log->debug("[read_registers][CDC] RX: {}", hex_list(answer));
        if (answer[0] == kStatusOk) std::copy_n(answer.begin() + 1, 16, block.begin());
    }
    // Bytes 11 to 15 of the block are registers 0x0B to 0x0F, the address the reset frames write
    // to.
    const std::span<const uint8_t> card(block.data() + 11, 5);
    // Five zero bytes mean no card is waiting, so the recorder is not written to.
    if (std::all_of(card.begin(), card.end(), [](uint8_t b) { return b == 0; })) return block;
    const bool hid = t.kind() == UsbTransport::Kind::HidOld;
    log->debug("[read_registers][{}] RFID pending, clearing: {}", hid ? "HID Old" : "CDC", hex_list(card));
    Status cleared = hid ? reset_last_rfid(t.hid_device()) : reset_last_rfid_cdc(t.port());
    if (!cleared.ok()) return Error{cleared.error()};
    return block;
}

}  // namespace vurnal::device
