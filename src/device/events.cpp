/*
 * Decodes 16-byte event records and scans a recorder's event memory chunk by chunk through a
 * caller-supplied exchange. scan_event_memory asks the ChunkExchange for each range, retrying up
 * to three times. It splits each answer into 16-byte records, skips empty ones via is_empty_record
 * and turns the rest into UsbEvent values with decode_usb_event. Records failing the civil-time
 * check are counted as invalid instead of ending the scan, and the ProgressSink receives running
 * totals of events and invalid records. The scan stops at kEventMemoryEnd, at an end-of-memory
 * chunk, or after 32 consecutive empty records.
 */
#include "device/events.h"

#include "common/civil_time_check.h"
#include "device/frames.h"
#include "device/timing.h"
#include "device/usb_log.h"

#include <algorithm>
#include <optional>

#include <cstdio>

namespace vurnal::device {

namespace {

// Builds the error text returned when a date or time field of a record fails the civil-time check.
std::string out_of_range(const char* field) { return std::string(field) + " was not in range"; }

}  // namespace

// A record is empty only when all 16 bytes are 0x00 or all are 0xFF; a mix, such as one 0x00 among
// fifteen 0xFF, is decoded as a record.
bool is_empty_record(std::span<const uint8_t, 16> r) {
    bool zeros = true, ones = true;
    for (uint8_t b : r) {
        zeros = zeros && b == 0x00;
        ones = ones && b == 0xFF;
    }
    return zeros || ones;
}

// Byte layout used here: r[0] kind, r[1..6] second, minute, hour, day, month and year offset,
// r[7..11] card bytes, r[13] bit 0 and r[14] for the event type. The only failure is an
// out-of-range date or time.
Result<UsbEvent> decode_usb_event(std::span<const uint8_t, 16> r, bool simple_rule) {
    char card[16];
    // Five card bytes give ten hex digits plus the NUL, which fits in the 16-byte buffer; bytes 01
    // AB 00 FF 10 give "01AB00FF10".
    std::snprintf(card, sizeof card, "%02X%02X%02X%02X%02X", r[7], r[8], r[9], r[10], r[11]);
    // The year byte is added to 2000, so 24 gives 2024 and the reachable years are 2000 to 2255.
    const int second = r[1], minute = r[2], hour = r[3], day = r[4], month = r[5], year = 2000 + r[6];
    if (const char* field = invalid_civil_field(year, month, day, hour, minute, second)) return err(out_of_range(field));
    UsbEvent e;
    e.datetime = civil_time_text(year, month, day, hour, minute, second);
    e.rfid = card;
    switch (r[0]) {
    case 0xFE: e.kind = "RFID"; break;
    case 0xFD: e.kind = "Date"; break;
    case 0xFC: e.kind = "PowerON"; break;
    default: e.kind = "Unknown"; break;
    }
    // With simple_rule, an RFID record with bit 0 of r[13] set and r[14] zero becomes NA_SIMPLE
    // instead of the plain NA it would get from the switch below.
    if (simple_rule && r[0] == 0xFE && (r[13] & 0x01) && r[14] == 0) {
        e.event_type = "NA_SIMPLE";
    } else {
        switch (r[14]) {
        case 1: e.event_type = "Start"; break;
        case 2: e.event_type = "Stop"; break;
        case 3: e.event_type = "Remote"; break;
        case 4: e.event_type = "Break"; break;
        default: e.event_type = "NA"; break;
        }
    }
    usb_log()->debug("Event DateTime: {} rfid {}", e.datetime, e.rfid);
    return e;
}

Result<std::vector<UsbEvent>> scan_event_memory(uint32_t chunk_size, bool simple_rule, const ChunkExchange& exchange,
                                                const ProgressSink& progress) {
    auto log = usb_log();
    std::vector<UsbEvent> events;
    int32_t invalid = 0;
    int logged = 0, empties = 0;
    progress(0, 0);
    uint32_t address = 0;
    bool done = false;
    while (!done && address < kEventMemoryEnd) {
        // The length is the smallest of what is left of the current 256-byte page, what is left
        // before kEventMemoryEnd, and chunk_size, so no read crosses a page. At address 0x1F0 with
        // chunk_size 64: 256 - 240 = 16 bytes, and the next chunk starts at 0x200.
        const uint32_t length = std::min({256 - (address % 256), kEventMemoryEnd - address, chunk_size});
        std::optional<ChunkRead> chunk;
        // A third failure ends the whole scan with an error, and the events gathered so far are
        // not returned.
        for (int attempt = 1; attempt <= 3; ++attempt) {
            auto r = exchange(address, length);
            if (r.ok()) {
                chunk = std::move(*r);
                break;
            }
            if (attempt < 3) {
                log->warn("USB: blad odczytu @0x{}, len={}, proba {}/3: {}; ponawiam", hex6(address), length, attempt,
                          r.error());
                sleep_for(usb_timings().chunk_retry_pause);
            } else {
                return Error{"Odczyt USB @0x" + hex6(address) + ", len=" + std::to_string(length) +
                                 ", nieudany po 3 probach",
                             r.full_error()};
            }
        }
        // chunk always holds a value here, because the retry loop either breaks after storing one
        // or returns.
        if (chunk->end_of_memory) break;
        const size_t before_events = events.size();
        const int32_t before_invalid = invalid;
        // Only whole records within the requested length are decoded; 40 data bytes give 32 usable
        // bytes, that is two records.
        const size_t usable = std::min<size_t>(length, chunk->data.size()) / 16 * 16;
        for (size_t off = 0; off < usable; off += 16) {
            std::span<const uint8_t, 16> rec(chunk->data.data() + off, 16);
            const uint32_t a = address + static_cast<uint32_t>(off);
            if (is_empty_record(rec)) {
                // The empty count carries across chunk boundaries and resets on any non-empty
                // record, so 32 empties split over two chunks also end the scan.
                if (++empties == 32) {
                    log->info("USB: koniec skanu po 32 kolejnych pustych rekordach @0x{}", hex6(a));
                    done = true;
                    break;
                }
                continue;
            }
            empties = 0;
            auto e = decode_usb_event(rec, simple_rule);
            if (e.ok()) {
                events.push_back(std::move(*e));
            } else {
                ++invalid;
                // Only the first ten invalid records are logged, but every one is counted.
                if (logged < 10) {
                    log->warn("Pominieto nieprawidlowe zdarzenie USB @0x{}: {}", hex6(a), e.error());
                    ++logged;
                }
            }
        }
        if (done) break;
        // Between the initial (0, 0) report and the final one, progress is sent only for chunks
        // that added an event or an invalid record.
        if (events.size() != before_events || invalid != before_invalid)
            progress(static_cast<int32_t>(events.size()), invalid);
        // The address advances by the requested length, not by the number of bytes the chunk
        // returned.
        address += length;
    }
    progress(static_cast<int32_t>(events.size()), invalid);
    log->info("USB: odczytano {} zdarzen, pominieto {} nieprawidlowych rekordow", events.size(), invalid);
    return events;
}

}  // namespace vurnal::device
