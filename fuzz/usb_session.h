#pragma once
// One session with a USB recorder as the program runs it: identity, clock,
// Wi-Fi data, configuration and the event memory, each answer checked by the
// program's readers. The harnesses answer from the fuzzer's bytes; the seed
// writer answers from the recorder model of the tests.
#include <filesystem>
#include <string>

#include "db/text.h"
#include "device/clock_write.h"
#include "device/csv_download.h"
#include "device/display_config.h"
#include "device/esp32_worker.h"
#include "device/events.h"
#include "device/identity.h"
#include "device/lpc_worker.h"
#include "device/time/time_sync.h"
#include "device/timing.h"
#include "device/wifi_usb.h"
#include "fuzz_support.h"

namespace vurnal::fuzz {

// Short waits: an answer that does not come ends the step at once.
inline void fast_usb_timings() {
    using device::Ms;
    auto& t = device::usb_timings();
    t.answer_deadline = t.erase_deadline = t.hid_event_deadline = t.cdc_event_deadline = Ms{200};
    t.hid_single_read = t.port_read_timeout = t.ota_start_timeout = Ms{0};
    t.retry_pause = t.write_pause_unit = t.chunk_retry_pause = Ms{0};
    t.hid_probe_settle = t.hid_open_settle = t.cdc_probe_settle = Ms{0};
    t.ota_start_pause = t.ota_block_pause = Ms{0};
}

// An event is a time the database takes, inside the recorders' calendar.
inline bool valid_event_time(const std::string& t) {
    if (!db::is_valid_time_text(t)) return false;
    const int year = std::stoi(t.substr(0, 4));
    return year >= 2000 && year <= 2255;
}

inline void run_usb_session(const device::UsbTransport& t) {
    using namespace device;
    (void)read_mac(t);
    (void)get_model_and_firmware(t);
    (void)get_firmware_version(t);
    (void)read_alias_usb(t);
    (void)read_registers(t);
    if (auto clock = read_register_block(t, 0x20, 6)) {
        FUZZ_RULE(clock->size() == 6);
        (void)decode_clock_fields(*clock);
    }
    (void)wifi_status(t);
    (void)read_wifi_data_usb(t);
    (void)scan_wifi_networks_usb(t);
    const bool cdc = t.kind() == UsbTransport::Kind::Cdc;
    if (cdc) {
        (void)read_configuration_usb(t.port());
        const auto target = scratch_dir() / "events.csv";
        std::error_code ec;
        std::filesystem::remove(target, ec);
        if (auto got = download_csv_from_sd(t.port(), target)) {
            FUZZ_RULE(std::filesystem::file_size(target, ec) == *got && !ec);
        }
    }
    const auto chunk = [&t, cdc](uint32_t address, uint32_t length) {
        auto r = cdc ? cdc_event_chunk(t.port(), address, length) : hid_event_chunk(t.hid_device(), address, length);
        if (r && !r->end_of_memory) FUZZ_RULE(r->data.size() >= length && r->data.size() <= 63);
        return r;
    };
    auto events = scan_event_memory(cdc ? 48 : 32, cdc, chunk, [](int32_t, int32_t) {});
    if (events)
        for (const auto& e : *events) FUZZ_RULE(valid_event_time(e.datetime) && e.rfid.size() == 10);
}

}  // namespace vurnal::fuzz

namespace vurnal::fuzz {

// Answer streams, as the harnesses read them and the seed writer records
// them: per read one control byte, 0 for nothing arrived, 0xFF for a failed
// read, otherwise data follows (a HID report: up to the buffer's size; a
// serial read: up to that many bytes). The end of the bytes is a failed read.
inline constexpr uint8_t kNothing = 0x00;
inline constexpr uint8_t kFailed = 0xFF;

class StreamHid final : public device::HidDevice {
public:
    explicit StreamHid(Input& in) : in_(in) {}
    device::Result<size_t> write(std::span<const uint8_t> report) override { return report.size(); }
    device::Result<size_t> read_timeout(std::span<uint8_t> buffer, int) override {
        if (in_.empty()) return device::err("device gone");
        const uint8_t c = in_.byte();
        if (c == kNothing) return size_t{0};
        if (c == kFailed) return device::err("read failed");
        const auto bytes = in_.take(buffer.size());
        std::fill(std::copy(bytes.begin(), bytes.end(), buffer.begin()), buffer.end(), 0);
        return bytes.size();
    }

private:
    Input& in_;
};

class StreamPort final : public device::SerialPort {
public:
    explicit StreamPort(Input& in) : in_(in) {}
    const std::string& name() const override { return name_; }
    device::Status write_all(std::span<const uint8_t>) override { return device::ok_status(); }
    device::Status clear_input() override { return device::ok_status(); }
    device::Status set_timeout(device::Ms) override { return device::ok_status(); }
    device::PortRead read(std::span<uint8_t> bytes) override {
        using K = device::PortRead::Kind;
        if (in_.empty()) return {K::Failed, 0, "port gone"};
        const uint8_t c = in_.byte();
        if (c == kNothing) return {K::Timeout, 0, {}};
        if (c == kFailed) return {K::Failed, 0, "read failed"};
        const auto got = in_.take(std::min<size_t>(c, bytes.size()));
        std::copy(got.begin(), got.end(), bytes.begin());
        return {K::Data, got.size(), {}};
    }

private:
    Input& in_;
    std::string name_ = "/dev/ttyACM0";
};

}  // namespace vurnal::fuzz
