/*
 * Drives DeviceClockDisplay one tick at a time with a fake monotonic clock, fake USB and Wi-Fi
 * ports, a fetch-busy flag and an address map. A tick may send a clock read; answer_last_usb
 * replies to the latest USB request through send_clock_reading. The next tick shows that reading,
 * and later ticks advance it by elapsed monotonic time until a new read falls due 10 s after the
 * previous request. The tests cover date formats, the repeated autumn hour, ineligible rows,
 * pauses during event fetches and network recorders that need a known address.
 */
#include <gtest/gtest.h>

#include "device/time/device_clock.h"
#include "fake_ports.h"
#include "test_support.h"

namespace vurnal::device {
namespace {

using namespace std::chrono;

class ClockDisplayTest : public ::testing::Test {
protected:
    // Ticks with the label "odczyt" and date format 0; the label prefix appears only on the tick
    // that first shows a fresh answer.
    void tick() { display.device_clock_tick(rows, "odczyt", 0); }
    // Replies to the newest USB request, or with no clock to stand for a failed read; the fixed
    // arguments show up in the row as sd_status 1, csv_capable true and time_sync_mode 0.
    void answer_last_usb(std::optional<CivilTime> clock) {
        ASSERT_FALSE(usb->reads.empty());
        send_clock_reading(usb->reads.back(), clock, true, 1, true, 0);
    }

    test::MonoClockScope mono;
    std::shared_ptr<test::FakeUsb> usb = std::make_shared<test::FakeUsb>();
    std::shared_ptr<test::FakeWifi> wifi = std::make_shared<test::FakeWifi>();
    bool fetch_busy = false;
    std::map<std::string, std::string> addresses;
    // The address lookup returns nullopt for unknown keys, which keeps a network recorder unasked
    // until a test adds its address.
    DeviceClockDisplay display{usb, wifi, [this] { return fetch_busy; },
                               [this](const std::string& k) -> std::optional<std::string> {
                                   auto it = addresses.find(k);
                                   if (it == addresses.end()) return std::nullopt;
                                   return it->second;
                               },
                               mono.clock};
    std::vector<DeviceInfo> rows{test::usb_row("M562W", 12)};
};

TEST_F(ClockDisplayTest, ReadingIsShownAndAdvancedBetweenRequests) {
    tick();
    ASSERT_EQ(usb->reads.size(), 1u);
    EXPECT_FALSE(usb->reads[0].via_network);
    EXPECT_TRUE(rows[0].clock_read_in_flight);
    EXPECT_EQ(uint32_t(rows[0].clock_request_id), usb->reads[0].request_id);

    answer_last_usb(make_civil(2025, 10, 26, 2, 30, 15));
    tick();
    EXPECT_EQ(rows[0].clock_text, "[odczyt] 26-10-2025   02:30:15");
    EXPECT_FALSE(rows[0].clock_read_in_flight);
    EXPECT_EQ(rows[0].sd_status, 1);
    EXPECT_TRUE(rows[0].csv_capable);
    EXPECT_EQ(rows[0].time_sync_mode, 0);

    // 3.5 s after the reading the shown time has moved 3 s, from 02:30:15 to 02:30:18, so the part
    // second is dropped, and no new request is due yet.
    mono.clock->advance(seconds(3) + milliseconds(500));
    tick();
    EXPECT_EQ(rows[0].clock_text, "26-10-2025   02:30:18");
    EXPECT_EQ(usb->reads.size(), 1u);
    mono.clock->advance(seconds(7));  // 10 s since the request
    tick();
    EXPECT_EQ(usb->reads.size(), 2u);

    answer_last_usb(std::nullopt);  // the worker could not read the clock
    tick();
    EXPECT_EQ(rows[0].clock_text, "");
}

TEST_F(ClockDisplayTest, DateFormats) {
    const auto t = make_civil(2025, 3, 7, 8, 9, 5);
    EXPECT_EQ(clock_display_text(t, 0), "07-03-2025   08:09:05");
    EXPECT_EQ(clock_display_text(t, 1), "2025-03-07   08:09:05");
    EXPECT_EQ(clock_display_text(t, 2), "03-07-2025   08:09:05");
}

// The first reading, 01:59:58, is 23:59:58 UTC. The second, 02:00:03, was taken 5 s later, so it
// can only be the first pass of 02:00 (00:00:03 UTC). One more hour therefore reaches the repeated
// 02:00:03, not 03:00:03.
TEST_F(ClockDisplayTest, RepeatedAutumnHourIsResolvedFromThePreviousReading) {
    tick();
    answer_last_usb(make_civil(2025, 10, 26, 1, 59, 58));  // 23:59:58 UTC on the Saturday
    tick();
    mono.clock->advance(seconds(10));
    tick();
    mono.clock->advance(seconds(-5));  // the answer was taken 5 s after the first
    answer_last_usb(make_civil(2025, 10, 26, 2, 0, 3));
    mono.clock->advance(seconds(5));
    tick();
    // resolved to 00:00:03 UTC; an hour later the display shows the second pass of 02:00
    mono.clock->advance(hours(1) - seconds(5));
    tick();
    EXPECT_EQ(rows[0].clock_text, "26-10-2025   02:00:03");
}

// With no earlier reading to place it, 02:30 is advanced by plain wall-clock addition, giving
// 03:30:00 after an hour.
TEST_F(ClockDisplayTest, RepeatedHourWithoutHistoryIsShownByPlainAddition) {
    tick();
    answer_last_usb(make_civil(2025, 10, 26, 2, 30, 0));
    tick();
    mono.clock->advance(hours(1));
    tick();
    EXPECT_EQ(rows[0].clock_text, "26-10-2025   03:30:00");
}

// Rows with firmware 11, link kind 1, model 681 or the placeholder flag are never asked. Each gets
// an empty clock text, with the stale one cleared, and time_sync_mode -1.
TEST_F(ClockDisplayTest, IneligibleRowsShowNoClockAndAreNeverAsked) {
    DeviceInfo old_fw = test::usb_row("A", 11);
    DeviceInfo older = test::usb_row("M562", 20, 1);
    DeviceInfo other_model = test::usb_row("B", 20);
    other_model.model_code = 681;
    DeviceInfo placeholder = test::usb_row("COM7", 20);
    placeholder.placeholder = true;
    rows = {old_fw, older, other_model, placeholder};
    rows[0].clock_text = "stale";
    tick();
    EXPECT_TRUE(usb->reads.empty());
    for (const auto& r : rows) {
        EXPECT_EQ(r.clock_text, "");
        EXPECT_EQ(r.time_sync_mode, -1);
    }
}

// While fetch_busy is set, an arriving answer is dropped, the in-flight flag is cleared and no
// request is sent. The earlier reading still advances: 12:00:00 plus 25 s of monotonic time gives
// 12:00:25. Once the fetch ends, the next tick asks again.
TEST_F(ClockDisplayTest, EventFetchStopsRequestsButTheClockKeepsRunning) {
    tick();
    answer_last_usb(make_civil(2025, 7, 14, 12, 0, 0));
    tick();
    mono.clock->advance(seconds(10));
    tick();
    ASSERT_EQ(usb->reads.size(), 2u);
    fetch_busy = true;
    answer_last_usb(make_civil(2025, 7, 14, 12, 0, 10));  // arrives during the fetch: dropped
    mono.clock->advance(seconds(15));
    tick();
    EXPECT_EQ(rows[0].clock_text, "14-07-2025   12:00:25");
    EXPECT_FALSE(rows[0].clock_read_in_flight);
    EXPECT_EQ(usb->reads.size(), 2u);
    fetch_busy = false;
    tick();
    EXPECT_EQ(usb->reads.size(), 3u);
}

// A network row is skipped, without marking a read in flight, until the address map knows its key;
// the read then goes to the mapped address with via_network set.
TEST_F(ClockDisplayTest, NetworkRecorderNeedsAKnownAddress) {
    rows = {test::net_row("AA:00:00:00:00:01", 12)};
    tick();
    EXPECT_TRUE(wifi->reads.empty());
    EXPECT_FALSE(rows[0].clock_read_in_flight);
    addresses["AA:00:00:00:00:01"] = "rec.local";
    tick();  // retried on the next pass
    ASSERT_EQ(wifi->reads.size(), 1u);
    EXPECT_EQ(wifi->reads[0].first, "rec.local");
    EXPECT_TRUE(wifi->reads[0].second.via_network);
}

}  // namespace
}  // namespace vurnal::device
