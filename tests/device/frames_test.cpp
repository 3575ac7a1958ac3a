/*
 * Checks the encoders and decoders of the recorder link against fixed byte tables. It covers
 * 64-byte command frames, the cut of stored texts, identity lookups, event-record decoding, the
 * event-memory scan, firmware framing and the display value conversions. The scan tests give
 * scan_event_memory a map-backed fake memory whose exchange callback logs every (address, length)
 * request, so they can check chunking, the rule that stops on empty records, retries and progress
 * calls. No device or event loop is involved, and only the retry test shortens timings.
 */
#include "device/display_config.h"
#include "device/events.h"
#include "device/frames.h"
#include "device/ota.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <map>

using namespace vurnal::device;

TEST(Frames, EncodeTable) {
    struct Case {
        Frame frame;
        std::vector<uint8_t> head;
    };
    // Five zero card bytes for the buffer fill, which encodes as FE 07 followed by five zeros.
    const uint8_t card_zeros[5] = {};
    // Multi-byte addresses go big-endian (0x0001F0 becomes 00 00 01 F0) while the OTA size goes
    // little-endian (0x01020304 becomes 04 03 02 01). In the nvs_write cases the second byte
    // counts the slot byte plus the text, so "" gives 1 and "Biuro" gives 6.
    const Case cases[] = {
        {read_frame(0x0001F0, 48), {0xFC, 0x0B, 0x00, 0x00, 0x01, 0xF0, 48}},
        {register_read_frame(0x13, 6), {0xFC, 0x0B, 0x00, 0x20, 0x00, 0x13, 6}},
        {fill_buffer_frame(card_zeros), {0xFE, 0x07, 0, 0, 0, 0, 0}},
        {save_buffer_frame(0x0B), {0xFD, 0x06, 0x00, 0x20, 0x00, 0x0B}},
        {erase_frame(), {0xBB}},
        {nvs_read_frame(0), {0xF5, 0x00, 0x3C}},
        {nvs_write_frame(0, ""), {0xF9, 0x01, 0x00}},
        {nvs_write_frame(1, "Biuro"), {0xF9, 0x06, 0x01, 'B', 'i', 'u', 'r', 'o'}},
        {ota_start_frame(0x01020304), {0xFA, 0x04, 0x03, 0x02, 0x01}},
    };
    for (const auto& c : cases) {
        for (size_t i = 0; i < c.head.size(); ++i) EXPECT_EQ(c.frame[i], c.head[i]) << "byte " << i;
        // Every byte after the listed head, up to 64, must be zero, so each frame is a fixed
        // 64-byte buffer padded with zeros.
        for (size_t i = c.head.size(); i < 64; ++i) EXPECT_EQ(c.frame[i], 0) << "byte " << i;
    }
    // to_report puts a zero byte ahead of the frame, so the frame's first byte moves to index 1.
    const Report r = to_report(erase_frame());
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 0xBB);
}

TEST(Frames, StoredTextsAreCutAt60BytesOnCharacterBoundaries) {
    const Frame ascii = nvs_write_frame(1, std::string(70, 'a'));
    // The 70 'a's are cut to 60. Length byte 61 is the slot byte plus 60 text bytes, and the text
    // starts at index 3, so it fills indices 3 to 62 and index 63 stays zero.
    EXPECT_EQ(ascii[1], 61);
    EXPECT_EQ(ascii[62], 'a');
    EXPECT_EQ(ascii[63], 0);
    // 59 ASCII bytes then "ł" (2 bytes): the character would cross byte 60 and is left out.
    const Frame polish = nvs_write_frame(0, std::string(59, 'x') + "ł");
    // Length 60 is the slot byte plus the 59 bytes kept; decoding those 59 bytes shows the
    // two-byte character was not split.
    EXPECT_EQ(polish[1], 60);
    EXPECT_EQ(decode_text(std::span(polish.data() + 3, 59)), std::string(59, 'x'));
}

// Several model bytes share one code (3 and 5 both give 562), and bytes outside the tables give an
// empty result rather than a default.
TEST(Frames, IdentityTables) {
    EXPECT_EQ(model_code_from_byte(3), 562);
    EXPECT_EQ(model_code_from_byte(5), 562);
    EXPECT_EQ(model_code_from_byte(6), 563);
    EXPECT_EQ(model_code_from_byte(8), 572);
    EXPECT_FALSE(model_code_from_byte(9));
    EXPECT_EQ(old_model_text(2), "M563");
    EXPECT_FALSE(old_model_text(3));
    // In this table, bytes 0 and 4 read as the byte plus one, while 5, 6 and 12 read as the byte
    // itself, so 4 and 5 give the same text.
    const std::map<int, std::string> versions = {{0, "1.0.1"}, {4, "1.0.5"}, {5, "1.0.5"}, {6, "1.0.6"}, {12, "1.0.12"}};
    for (const auto& [b, text] : versions) EXPECT_EQ(firmware_text(b), text);
    const uint8_t mac[6] = {0x0A, 0xFF, 0x00, 0x1B, 0x2C, 0x3D};
    // Each byte becomes two upper-case hex digits with its leading zero kept (0x0A gives 0A),
    // joined by colons.
    EXPECT_EQ(format_mac_text(mac), "0A:FF:00:1B:2C:3D");
    const uint8_t ff[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const uint8_t zero[6] = {};
    // All-0xFF and all-zero MAC bytes are both rejected, while a mixed pattern such as the one
    // above passes.
    EXPECT_FALSE(mac_bytes_valid(ff));
    EXPECT_FALSE(mac_bytes_valid(zero));
    EXPECT_TRUE(mac_bytes_valid(mac));
    const uint8_t bad_utf8[] = {'A', 0xFF, 'B', 0, 0};
    // The invalid 0xFF becomes the UTF-8 replacement character EF BF BD, and the trailing zero
    // bytes are dropped.
    EXPECT_EQ(decode_text(bad_utf8), "A\xEF\xBF\xBD" "B");
}

TEST(EventRecords, DecodeTable) {
    using R = EventRecord;
    struct Case {
        R record;
        // In these cases the flag only changes how type byte 0 is named: NA_SIMPLE with it, NA
        // without it, while Stop and Remote decode the same either way.
        bool simple;
        // A non-empty error means decoding must fail with exactly that text. The day check knows
        // the calendar, so 29 February is refused in 2023 but accepted in 2024.
        std::string datetime, type, kind, rfid, error;
    };
    // Byte 0 picks the kind (FE RFID, FC PowerON, FD Date, 01 Unknown). Bytes 1 to 6 are second,
    // minute, hour, day, month and the year after 2000, bytes 7 to 11 print as the RFID and byte
    // 14 picks the type (1 Start, 2 Stop, 3 Remote, 4 Break). For the first case, 0x1E=30,
    // 0x0F=15, 8, 0x0E=14, 3 and 0x19=25 give 2025-03-14T08:15:30Z.
    const Case cases[] = {
        {{0xFE, 0x1E, 0x0F, 0x08, 0x0E, 0x03, 0x19, 0x12, 0x34, 0x56, 0x78, 0x9A, 0, 0, 1, 0}, false,
         "2025-03-14T08:15:30Z", "Start", "RFID", "123456789A", ""},
        {{0xFC, 0, 0, 0, 1, 1, 24, 0, 0, 0, 0, 0, 0, 0, 4, 0}, false, "2024-01-01T00:00:00Z", "Break", "PowerON", "0000000000", ""},
        {{0xFE, 0, 0, 12, 29, 2, 24, 1, 2, 3, 4, 5, 0, 1, 0, 0}, true, "2024-02-29T12:00:00Z", "NA_SIMPLE", "RFID", "0102030405", ""},
        {{0xFE, 0, 0, 12, 29, 2, 24, 1, 2, 3, 4, 5, 0, 1, 0, 0}, false, "2024-02-29T12:00:00Z", "NA", "RFID", "0102030405", ""},
        {{0xFE, 0, 0, 12, 1, 2, 24, 1, 2, 3, 4, 5, 0, 1, 2, 0}, true, "2024-02-01T12:00:00Z", "Stop", "RFID", "0102030405", ""},
        {{0xFD, 0, 0, 12, 1, 2, 24, 1, 2, 3, 4, 5, 0, 0, 3, 0}, true, "2024-02-01T12:00:00Z", "Remote", "Date", "0102030405", ""},
        {{0x01, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0}, false, "2000-01-01T00:00:00Z", "NA", "Unknown", "0000000000", ""},
        {{0xFE, 0, 0, 0, 1, 13, 24}, false, "", "", "", "", "month was not in range"},
        {{0xFE, 0, 0, 0, 29, 2, 23}, false, "", "", "", "", "day was not in range"},
        {{0xFE, 0, 0, 24, 1, 1, 23}, false, "", "", "", "", "hour was not in range"},
        {{0xFE, 0, 60, 0, 1, 1, 23}, false, "", "", "", "", "minute was not in range"},
        {{0xFE, 60, 0, 0, 1, 1, 23}, false, "", "", "", "", "second was not in range"},
    };
    for (const auto& c : cases) {
        auto r = decode_usb_event(c.record, c.simple);
        if (!c.error.empty()) {
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.error(), c.error);
            continue;
        }
        // Streaming r.error() shows why an expected success failed.
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(*r, (UsbEvent{c.datetime, c.type, c.kind, c.rfid}));
    }
}

namespace {

// An event memory in a map; everything else reads as erased (0xFF).
struct Memory {
    // Keyed by the record's start address, which must be a multiple of 16 for the lookup below to
    // find it.
    std::map<uint32_t, EventRecord> records;
    // Every (address, length) request in call order, failed ones included.
    std::vector<std::pair<uint32_t, uint32_t>> reads;
    // How many of the first requests fail with "boom"; each failure uses one up.
    int fail_first = 0;
    // The callback captures this, so the Memory must outlive any scan that uses it.
    ChunkExchange exchange() {
        return [this](uint32_t a, uint32_t l) -> Result<ChunkRead> {
            reads.emplace_back(a, l);
            if (fail_first > 0) {
                --fail_first;
                return err("boom");
            }
            ChunkRead c;
            for (uint32_t i = 0; i < l; ++i) {
                // Rounds down to the record start: address 0x25 looks up 0x20 and takes byte 5 of
                // that record.
                auto it = records.find((a + i) / 16 * 16);
                c.data.push_back(it == records.end() ? 0xFF : it->second[(a + i) % 16]);
            }
            return c;
        };
    }
};

// A valid RFID Start record dated 2025-01-01 08:00:00; the last card byte lets the records differ.
EventRecord card(uint8_t last) { return {0xFE, 0, 0, 8, 1, 1, 25, 0, 0, 0, 0, last, 0, 0, 1, 0}; }

}  // namespace

TEST(EventScan, EmptyMemoryEndsAtThe32ndEmptyRecordInChunksOf48) {
    Memory m;
    std::vector<std::pair<int, int>> progress;
    auto r = scan_event_memory(48, true, m.exchange(), [&](int e, int i) { progress.emplace_back(e, i); });
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r->empty());
    ASSERT_EQ(m.reads.size(), 12u);
    // Reads go 0x00, 0x30 … 0xC0 (five of 48), then 16 bytes at 0xF0 so that no read crosses
    // 0x100. The pattern repeats up to 0x1F0, giving 512 bytes, that is 32 empty records, in 12
    // reads.
    EXPECT_EQ(m.reads[5], std::make_pair(0xF0u, 16u));
    EXPECT_EQ(m.reads[11], std::make_pair(0x1F0u, 16u));
    for (const auto& rd : m.reads) EXPECT_LE(rd.second, 48u);
    // Progress is (events found, invalid records skipped); it is reported twice here, both times
    // with nothing found.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}}));
}

TEST(EventScan, ThirtyOneEmptiesAreSkippedThirtyTwoEndTheScan) {
    Memory m;
    m.records[0] = card(1);
    // Records 1 to 31 are empty, one short of the stop count, so the scan still reaches the second
    // card.
    m.records[32 * 16] = card(2);  // 31 empty records between
    auto r = scan_event_memory(48, true, m.exchange(), [](int, int) {});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->size(), 2u);

    Memory gap;
    gap.records[0] = card(1);
    // Records 1 to 32 are empty, so the scan stops before address 33 * 16 and keeps only the first
    // card.
    gap.records[33 * 16] = card(2);  // 32 empty records between
    r = scan_event_memory(48, true, gap.exchange(), [](int, int) {});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->size(), 1u);
}

TEST(EventScan, InvalidRecordsAreCountedAndSkipped) {
    Memory m;
    // Eleven records with month 13 fail to decode; they are skipped and counted instead of ending
    // the scan.
    for (uint32_t i = 0; i < 11; ++i) m.records[i * 16] = {0xFE, 0, 0, 0, 1, 13, 24};
    m.records[11 * 16] = card(7);
    std::pair<int, int> last;
    auto r = scan_event_memory(32, false, m.exchange(), [&](int e, int i) { last = {e, i}; });
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->size(), 1u);
    // The last progress call reports one event and eleven invalid records.
    EXPECT_EQ(last, std::make_pair(1, 11));
}

TEST(EventScan, ChunkRetriesThenFailsWithTheAddress) {
    // Shortens the retry pauses so the failing case ends within milliseconds.
    vurnal::device::testing::use_short_timings();
    Memory once;
    once.records[0] = card(1);
    // One failed request is retried, and the scan still succeeds.
    once.fail_first = 1;
    auto r = scan_event_memory(48, true, once.exchange(), [](int, int) {});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->size(), 1u);

    Memory dead;
    dead.records[0] = card(1);
    // Three failures on the first chunk use up the attempts. error() names the address (six hex
    // digits) and the length, and full_error() adds the cause after a colon.
    dead.fail_first = 3;
    r = scan_event_memory(48, true, dead.exchange(), [](int, int) {});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "Odczyt USB @0x000000, len=48, nieudany po 3 probach");
    EXPECT_EQ(r.full_error(), "Odczyt USB @0x000000, len=48, nieudany po 3 probach: boom");
}

TEST(EventScan, EndOfMemoryStopsWithoutError) {
    int calls = 0;
    auto r = scan_event_memory(32, false, [&](uint32_t, uint32_t) -> Result<ChunkRead> {
        ++calls;
        // A ChunkRead with the first field true and no data marks the end of memory; the scan
        // stops after this one call and returns an empty list, not an error.
        return ChunkRead{true, {}};
    }, [](int, int) {});
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r->empty());
    EXPECT_EQ(calls, 1);
}

TEST(FirmwareFrames, CountsAndRemainders) {
    std::vector<uint8_t> image(124, 0xAB);
    auto frames = build_ota_frames(image);
    // 124 = 2 × 62, so there are two full data frames (count 62 in byte 1, payload from byte 2),
    // then a closing frame that starts with 0xFB and has count 0.
    ASSERT_EQ(frames.size(), 3u * 64);
    EXPECT_EQ(frames[1], 62);
    EXPECT_EQ(frames[64 + 1], 62);
    EXPECT_EQ(frames[128], 0xFB);
    EXPECT_EQ(frames[128 + 1], 0);
    // 100 = 62 + 38: the second frame holds 38 bytes from index 2 with zeros after them, and no
    // closing frame is added.
    image.resize(100);
    frames = build_ota_frames(image);
    ASSERT_EQ(frames.size(), 2u * 64);
    EXPECT_EQ(frames[64 + 1], 38);
    EXPECT_EQ(frames[64 + 2 + 37], 0xAB);
    EXPECT_EQ(frames[64 + 2 + 38], 0);
}

TEST(DisplayEncodings, ContrastAndBrightness) {
    // Percent maps onto raw 6 to 27 and is clamped outside 0 to 100; 50 and 53 both land on 17,
    // while 55 gives 18.
    const std::pair<int, int> to_raw[] = {{0, 6}, {50, 17}, {53, 17}, {55, 18}, {100, 27}, {-4, 6}, {140, 27}};
    for (auto [p, raw] : to_raw) EXPECT_EQ(contrast_raw_from_percent(p), raw) << p;
    // Raw values map back to multiples of five in this table and are clamped below 6 and above 27,
    // so 50 survives the round trip through 17.
    const std::pair<int, int> to_percent[] = {{6, 0}, {7, 5}, {16, 50}, {17, 50}, {18, 55}, {27, 100}, {40, 100}, {3, 0}};
    for (auto [raw, p] : to_percent) EXPECT_EQ(contrast_percent_from_raw(uint8_t(raw)), p) << raw;
    // 85 is accepted as step 5 and 86 is not; step values are clamped, with 12 giving 255 and -3
    // giving 0.
    EXPECT_EQ(is_supported_brightness_step(85), 5);
    EXPECT_FALSE(is_supported_brightness_step(86));
    EXPECT_EQ(brightness_step_value(12), 255);
    EXPECT_EQ(brightness_step_value(-3), 0);
}
