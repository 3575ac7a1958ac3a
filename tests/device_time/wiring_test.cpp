/*
 * Checks the two ports that hand a time-sync job to the USB and Wi-Fi workers over channels. Each
 * port wraps the job in its worker's command. The test then calls the worker-side rules derived
 * from that job directly. Results come back to the test through the reply channel made in SetUp.
 * The Wi-Fi path also carries clock read requests, whose replies arrive on a separate ClockReading
 * channel, and a send fails once the worker's receiver is gone.
 */
#include <gtest/gtest.h>

#include "device/time/usb_wiring.h"
#include "device/time/wifi_wiring.h"
#include "test_support.h"

namespace vurnal::device {
namespace {

using namespace std::chrono;
using K = TimeSyncOutcome::Kind;

class WiringTest : public ::testing::Test {
protected:
    // The reference is 10:00:00 UTC taken at the scope's current monotonic instant, with dispatch
    // sequence 9 and replies going to reply_tx; the final true is what job.automatic() reports in
    // the USB test.
    TimeSyncJob automatic_job() {
        // reference: civil 2025-07-14 12:00:00
        return TimeSyncJob{ReferenceTime{mono.clock->now(), UtcTime(make_utc(2025, 7, 14, 10, 0, 0)), TimeSource::Ntp},
                           TimeSyncReply{"AA:00:00:00:00:01", 9, reply_tx}, true};
    }
    test::MonoClockScope mono;
    Sender<TimeSyncRecord> reply_tx;
    Receiver<TimeSyncRecord> reply_rx;
    // Each test gets a fresh reply channel, so records sent in one test never reach another.
    void SetUp() override {
        auto [tx, rx] = make_channel<TimeSyncRecord>();
        reply_tx = std::move(tx);
        reply_rx = std::move(rx);
    }
};

TEST_F(WiringTest, UsbWorkerGetsTheRulesAndRepliesThroughTheJob) {
    auto [tx, rx] = make_channel<UsbCommand>();
    UsbChannelPort port(tx);
    ASSERT_TRUE(port.sync_time("M562W", automatic_job()));
    auto cmd = rx.try_recv();
    ASSERT_TRUE(cmd && std::holds_alternative<usb_command::SyncTime>(*cmd));
    UsbTimeSyncJob& job = *std::get<usb_command::SyncTime>(*cmd).job;

    EXPECT_TRUE(job.automatic());
    // Reference 12:00:00 minus 11:59:55 is 5 s, which needs no sync, while 11:59:54 at 6 s does:
    // the tolerance lies between those two.
    EXPECT_FALSE(job.needs_time_sync(ClockFields{55, 59, 11, 14, 7, 25}));  // 5 s behind
    EXPECT_TRUE(job.needs_time_sync(ClockFields{54, 59, 11, 14, 7, 25}));   // 6 s behind
    // April has no 31st, so this reading is not a calendar date and a sync is required.
    EXPECT_TRUE(job.needs_time_sync(ClockFields{0, 0, 0, 31, 4, 25}));      // unknown clock
    // 12:00:00 minus 11:59:57 gives the 3 s difference.
    EXPECT_EQ(job.clock_difference_outcome(ClockFields{57, 59, 11, 14, 7, 25}).difference_seconds, 3);
    EXPECT_EQ(job.clock_fields_now().value(), (ClockFields{0, 0, 12, 14, 7, 25}));
    const uint8_t deferred[] = {0xF0, 0xA2, 0x03, 0x00, 0, 0, 0, 0, 0, 0, 0, 0};
    // The fixed twelve-byte response above is one the job classifies as deferred to the recorder's
    // own NTP.
    EXPECT_EQ(job.parse_time_write_response(deferred).value()->kind, UsbSyncOutcome::Kind::DeferredToRecorderNtp);
    EXPECT_EQ(job.sync_status_code(Error{"DST_SYNC_BLOCKED"}), "ERR_TIME_SYNC_DST_BLOCKED");

    // The record goes out through the reply sender carried by the job, together with its dispatch
    // sequence 9.
    job.record_sync_result("M562W", "USB CDC", UsbSyncOutcome{UsbSyncOutcome::Kind::ClockWritten, 0});
    auto rec = reply_rx.try_recv();
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->outcome.kind, K::ClockWritten);
    EXPECT_EQ(rec->dispatch_seq, 9u);

    // A true policy is sent to the worker as the value 1.
    EXPECT_TRUE(port.write_time_policy("M562W", true));
    auto policy = rx.try_recv();
    ASSERT_TRUE(policy && std::holds_alternative<usb_command::WriteTimePolicy>(*policy));
    EXPECT_EQ(std::get<usb_command::WriteTimePolicy>(*policy).policy, 1);

    { auto gone = std::move(rx); }
    // The only receiver was dropped in the block above, so the channel is closed and a further
    // send reports failure.
    EXPECT_FALSE(port.sync_time("M562W", automatic_job()));
}

TEST_F(WiringTest, WifiWorkerGetsTheRulesAndClockReadingsComeBack) {
    auto [tx, rx] = make_channel<wifi::WifiCommand>();
    WifiChannelPort port(tx);
    ASSERT_TRUE(port.sync_time("rec.local", "AA:00:00:00:00:01", automatic_job()));
    auto cmd = rx.try_recv();
    ASSERT_TRUE(cmd && std::holds_alternative<wifi::SetDateTime>(*cmd));
    const wifi::TimeSyncJob& wjob = std::get<wifi::SetDateTime>(*cmd).job;

    WifiTimeRules rules;
    // The clock fields are derived from the job that came inside the SetDateTime command.
    auto fields = rules.reference_to_clock_fields(wjob);
    ASSERT_TRUE(fields.ok());
    EXPECT_EQ(fields->year, 2025);
    // Hour 12 is local civil time, two hours after the 10:00 UTC reference.
    EXPECT_EQ(fields->hour, 12u);
    EXPECT_EQ(rules.reference_unix_seconds(wjob), make_utc(2025, 7, 14, 10, 0, 0).time_since_epoch().count());
    // 11:59:56 is 4 s behind, inside the tolerance seen in the USB test.
    EXPECT_FALSE(rules.needs_time_sync(wjob, wifi::LocalDateTime{2025, 7, 14, 11, 59, 56}));
    rules.record_sync_result(wjob, "AA:00:00:00:00:01", "Wi-Fi", wifi::TimeSyncOutcome::failed("HTTP 500"));
    auto rec = reply_rx.try_recv();
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->outcome.kind, K::Failed);

    auto [clock_tx, clock_rx] = make_channel<ClockReading>();
    // Request id 17 must come back unchanged on the converted reading.
    ASSERT_TRUE(port.read_clock("rec.local", ClockReadRequest{clock_tx, "AA:00:00:00:00:01", 4, 17, 13, true}));
    auto read = rx.try_recv();
    ASSERT_TRUE(read && std::holds_alternative<wifi::ReadClock>(*read));
    wifi::ClockReading r;
    r.date_time = wifi::LocalDateTime{2025, 7, 14, 12, 0, 1};
    r.sd_present = true;
    r.sd_status = 1;
    r.time_sync_state = 1;
    // Calling the command's reply does the worker's part: the Wi-Fi reading is converted and sent
    // on clock_tx.
    std::get<wifi::ReadClock>(*read).reply(r);
    auto reading = clock_rx.try_recv();
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->request_id, 17u);
    EXPECT_TRUE(reading->via_network);
    ASSERT_TRUE(reading->clock);
    EXPECT_EQ(to_civil_time(*reading->clock), make_civil(2025, 7, 14, 12, 0, 1));
    // The time_sync_state of 1 set on the Wi-Fi reading reappears as sync_status_bit.
    EXPECT_EQ(reading->sync_status_bit, 1);
}

}  // namespace
}  // namespace vurnal::device
