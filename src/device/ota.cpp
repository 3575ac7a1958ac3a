/*
 * Builds the frames for a firmware transfer and streams them over a recorder's serial port.
 * transfer_firmware_cdc sends the start frame carrying the image size, waits for a kStatusOk
 * answer, then writes each 64-byte data frame from build_ota_frames and reports percent progress.
 * The port timeout is raised for the transfer and restored on every return after that.
 */
#include "device/ota.h"

#include "device/exchange.h"
#include "device/usb_log.h"

namespace vurnal::device {

Frame ota_start_frame(uint32_t size) {
    Frame f{};
    f[0] = kCmdOtaStart;
    // The size goes in bytes 1 to 4, low byte first, so 0x00012345 is stored as 45 23 01 00.
    for (int i = 0; i < 4; ++i) f[1 + i] = static_cast<uint8_t>(size >> (8 * i));
    return f;
}

std::vector<uint8_t> build_ota_frames(std::span<const uint8_t> image) {
    // Always one more frame than there are full ones: 130 bytes give frames of 62, 62 and 6 bytes,
    // and 124 bytes give a third frame carrying 0.
    const size_t count = image.size() / 62 + 1;
    std::vector<uint8_t> out(count * 64, 0);
    for (size_t i = 0; i < count; ++i) {
        const size_t from = i * 62;
        // from never exceeds image.size(), so the subtraction cannot wrap. The zero-filled vector
        // pads short frames.
        const size_t n = std::min<size_t>(62, image.size() - from);
        uint8_t* f = out.data() + i * 64;
        f[0] = kCmdOtaData;
        f[1] = static_cast<uint8_t>(n);
        std::copy_n(image.begin() + static_cast<long>(from), n, f + 2);
    }
    return out;
}

Status transfer_firmware_cdc(SerialPort& port, std::span<const uint8_t> image,
                             const std::function<void(int)>& progress) {
    auto log = usb_log();
    const auto& tm = usb_timings();
    const uint32_t size = static_cast<uint32_t>(image.size());
    (void)port.set_timeout(tm.ota_start_timeout);
    // Puts the normal read timeout back; every exit after the timeout change passes through it.
    auto finish = [&](Status s) {
        (void)port.set_timeout(tm.port_read_timeout);
        return s;
    };
    const Frame start = ota_start_frame(size);
    log->debug("[start_ota_update_cdc][CDC] TX OTA_START cmd=0xFA data_len={}: {}", size, hex_list(start));
    (void)port.clear_input();
    Frame answer{};
    if (auto w = cdc_write_frame(port, start, 5); !w.ok()) return finish(err("Nie udalo sie rozpoczac OTA: " + w.error()));
    if (auto r = cdc_read_frame(port, answer, deadline_in(tm.answer_deadline)); !r.ok())
        return finish(err("Nie udalo sie rozpoczac OTA: " + r.error()));
    log->debug("[start_ota_update_cdc][CDC] RX OTA_START ack: {}", hex_list(answer));
    if (answer[0] != kStatusOk) {
        log->debug("[start_ota_update_cdc][CDC] device rejected OTA start");
        return finish(err("Urzadzenie odrzucilo aktualizacje"));
    }
    log->debug("[start_ota_update_cdc][CDC] OTA start accepted");
    log->debug("OTA start successful");
    sleep_for(tm.ota_start_pause);

    const std::vector<uint8_t> frames = build_ota_frames(image);
    const size_t count = frames.size() / 64;
    log->debug("Num Frames: {}, data_Len: {}", count, size);
    log->debug("[send_ota_data_cdc][CDC] TX OTA_DATA cmd=0xFB {} frames offset=0 total_chunk={}", count, size);
    const auto began = std::chrono::steady_clock::now();
    int last_percent = 0;
    for (size_t i = 0; i < count; ++i) {
        if (auto w = cdc_write_frame(port, std::span(frames.data() + i * 64, 64), 5); !w.ok())
            return finish(err("Blad transferu: " + w.error()));
        const size_t sent = i + 1;
        // Every 64th frame is followed by the ota_block_pause.
        if (sent % 64 == 0) sleep_for(tm.ota_block_pause);
        // A percent is reported only when its whole value changes. With 200 frames, the first
        // report (1) comes after the second frame.
        const int percent = static_cast<int>(sent * 100 / count);
        if (percent != last_percent) {
            progress(percent);
            last_percent = percent;
        }
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    log->debug("[send_ota_data_cdc][CDC] TX done in {}ms", took.count());
    // 100 is reported again here, so the last value may arrive twice.
    progress(100);
    log->debug("OTA transfer complete: {} bytes", size);
    return finish(ok_status());
}

}  // namespace vurnal::device
