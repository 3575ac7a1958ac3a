/*
 * Tests SyncScheduler, which on each reference_time_tick uses the device rows and the stored
 * latest reference. From them it decides which recorders get an automatic time sync job and which
 * get a time policy push. Jobs leave through the dispatch callback into `jobs`, and their answers
 * come back on each job's reply channel. An answer is taken only on the next tick, which then sets
 * the retry delay from the outcome. The USB auto sync and time sync mode process values and the
 * stored reference are set in SetUp and cleared in TearDown, and fake USB and Wi-Fi ports record
 * policy pushes.
 */
#include <gtest/gtest.h>

#include "common/process_values.h"
#include "device/time/sync_scheduler.h"
#include "fake_ports.h"
#include "test_support.h"

namespace vurnal::device {
namespace {

using namespace std::chrono;
using K = TimeSyncOutcome::Kind;
using test::net_row;
using test::usb_row;

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Automatic USB jobs need this on; PolicyPushRules turns it off and USB rows get no job.
        process_values().auto_sync_usb = true;
        process_values().time_sync_mode = false;
        store_latest_reference(ReferenceTime{now, UtcTime(make_utc(2025, 7, 14, 10, 0, 0)), TimeSource::Ntp});
        // Only this MAC resolves to an address, so any other network row gets a job without one.
        addresses["AA:00:00:00:00:01"] = "rec1.local";
    }
    void TearDown() override {
        store_latest_reference(std::nullopt);
        process_values().auto_sync_usb = false;
        process_values().time_sync_mode = false;
    }
    void tick(const std::vector<DeviceInfo>& rows) { scheduler.reference_time_tick(rows, now); }
    void answer(const AutoSyncJob& job, TimeSyncOutcome o, std::optional<uint64_t> seq = {}) {
        // The record carries the job's own dispatch sequence unless another is given; the
        // scheduler uses that sequence to match answers to dispatches.
        job.reply.send(TimeSyncRecord{o, job.device_key, seq.value_or(job.dispatch_seq)});
    }

    // The monotonic start is far from zero; only differences from it matter.
    MonoInstant now{hours(5000)};
    std::shared_ptr<test::FakeUsb> usb = std::make_shared<test::FakeUsb>();
    std::shared_ptr<test::FakeWifi> wifi = std::make_shared<test::FakeWifi>();
    std::map<std::string, std::string> addresses;
    bool fetch_busy = false;
    std::vector<AutoSyncJob> jobs;
    // Declared after the members its callbacks read: the busy flag, the address map and the jobs
    // list.
    SyncScheduler scheduler{TimeWorkerPorts{std::make_shared<test::FakeLpc>(), usb, wifi},
                            [this] { return fetch_busy; },
                            [this](const std::string& mac) -> std::optional<std::string> {
                                auto it = addresses.find(mac);
                                if (it == addresses.end()) return std::nullopt;
                                return it->second;
                            },
                            [this](AutoSyncJob j) { jobs.push_back(std::move(j)); }};
};

TEST_F(SchedulerTest, UsbRecorderIsSyncedOncePerConnection) {
    const std::vector<DeviceInfo> rows{usb_row("M562W")};
    tick(rows);
    ASSERT_EQ(jobs.size(), 1u);
    // A default USB row is dispatched on route 2.
    EXPECT_EQ(jobs[0].route, 2);
    answer(jobs[0], TimeSyncOutcome::skipped(2));
    // Six hours of ticks send nothing more. After its answer, a USB recorder is not synced again
    // while it stays connected.
    for (int i = 0; i < 3; ++i) {
        now += hours(2);
        tick(rows);
    }
    EXPECT_EQ(jobs.size(), 1u);

    DeviceInfo gone = rows[0];
    gone.usb_connected = false;
    // A tick that sees the row disconnected resets it, so the reconnection gets a new job.
    tick({gone});
    tick(rows);
    EXPECT_EQ(jobs.size(), 2u);
}

TEST_F(SchedulerTest, FailedUsbOutcomeIsRetriedAfterAMinute) {
    const std::vector<DeviceInfo> rows{usb_row("M562W", 12, 1)};  // older recorder: route 1
    tick(rows);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].route, 1);
    answer(jobs[0], TimeSyncOutcome::of(K::Failed));
    // The minute is counted from this tick, where the answer is taken, not from when it was sent.
    tick(rows);  // takes the answer
    now += seconds(59);
    tick(rows);
    EXPECT_EQ(jobs.size(), 1u);
    now += seconds(1);
    tick(rows);
    EXPECT_EQ(jobs.size(), 2u);
    EXPECT_TRUE(usb->policies.empty());  // no policy push on route 1
}

TEST_F(SchedulerTest, NetworkRecorderRetryDelayFollowsTheOutcome) {
    struct Case { TimeSyncOutcome outcome; seconds delay; };
    // Retry delay by outcome: an hour after a written clock or a skip, a minute after a failure,
    // and ten seconds after deferral to the recorder's NTP or a DST block.
    const Case cases[] = {{TimeSyncOutcome::of(K::ClockWritten), seconds(3600)},
                          {TimeSyncOutcome::skipped(0), seconds(3600)},
                          {TimeSyncOutcome::of(K::Failed), seconds(60)},
                          {TimeSyncOutcome::of(K::DeferredToRecorderNtp), seconds(10)},
                          {TimeSyncOutcome::of(K::BlockedDstWindow), seconds(10)}};
    const std::vector<DeviceInfo> rows{net_row("AA:00:00:00:00:01")};
    tick(rows);
    for (const auto& c : cases) {
        ASSERT_FALSE(jobs.empty());
        const std::size_t before = jobs.size();
        EXPECT_EQ(jobs.back().wifi_address, "rec1.local");
        answer(jobs.back(), c.outcome);
        tick(rows);  // takes the answer
        // Each case waits one second short of its delay from the tick that took the answer, then
        // the last second.
        now += c.delay - seconds(1);
        tick(rows);
        EXPECT_EQ(jobs.size(), before) << int(c.outcome.kind);
        now += seconds(1);
        tick(rows);
        EXPECT_EQ(jobs.size(), before + 1) << int(c.outcome.kind);
    }
}

TEST_F(SchedulerTest, LateAnswerOfAForgottenJobChangesNothing) {
    const std::vector<DeviceInfo> rows{net_row("AA:00:00:00:00:01")};
    tick(rows);
    now += seconds(29);
    tick(rows);
    EXPECT_EQ(jobs.size(), 1u);
    now += seconds(1);  // 30 s without an answer: forgotten, queued again
    tick(rows);
    ASSERT_EQ(jobs.size(), 2u);
    // The answer carries the first, forgotten dispatch sequence, so it is ignored and the job
    // stays pending.
    answer(jobs[0], TimeSyncOutcome::of(K::ClockWritten));  // stale dispatch
    tick(rows);
    EXPECT_TRUE(scheduler.schedule().at("AA:00:00:00:00:01").pending_since.has_value());
    // Only the answer with the current dispatch sequence clears pending_since.
    answer(jobs[1], TimeSyncOutcome::of(K::ClockWritten));
    tick(rows);
    EXPECT_FALSE(scheduler.schedule().at("AA:00:00:00:00:01").pending_since.has_value());
}

TEST_F(SchedulerTest, NothingIsScheduledWhileBusyOrWithoutAReference) {
    std::vector<DeviceInfo> rows{net_row("AA:00:00:00:00:01"), usb_row("M562W")};
    fetch_busy = true;
    // While the fetch is busy the tick does nothing at all.
    tick(rows);
    fetch_busy = false;
    rows[1].restarting = true;
    // With the USB row restarting, this tick also sends no job and no push for either row.
    tick(rows);
    EXPECT_TRUE(jobs.empty());
    EXPECT_TRUE(usb->policies.empty());
    EXPECT_TRUE(wifi->policies.empty());

    rows[1].restarting = false;
    store_latest_reference(std::nullopt);
    // Without a stored reference no job is made, yet each recorder still gets one policy push.
    tick(rows);
    EXPECT_TRUE(jobs.empty());
    EXPECT_EQ(usb->policies.size(), 1u);
    EXPECT_EQ(wifi->policies.size(), 1u);
}

TEST_F(SchedulerTest, AutumnWindowBlocksJobsButNotPolicyPushes) {
    // With the reference inside the autumn DST window, jobs are held back but the Wi-Fi recorder
    // still gets its push.
    store_latest_reference(ReferenceTime{now, UtcTime(make_utc(2025, 10, 26, 0, 30, 0)), TimeSource::Ntp});
    tick({net_row("AA:00:00:00:00:01")});
    EXPECT_TRUE(jobs.empty());
    EXPECT_EQ(wifi->policies.size(), 1u);
}

TEST_F(SchedulerTest, PolicyPushRules) {
    process_values().auto_sync_usb = false;
    // Two USB rows on firmware 13 and 12, plus a network row whose MAC has no address in the map.
    const std::vector<DeviceInfo> rows{usb_row("M562W", 13), usb_row("M563W", 12),
                                       net_row("AA:00:00:00:00:02")};  // no known address
    tick(rows);
    // With USB auto sync off, only the network row gets a job, and its address is empty because
    // the lookup has none.
    EXPECT_TRUE(jobs.size() == 1u && jobs[0].device_key == "AA:00:00:00:00:02");  // USB rows: no automatic job
    EXPECT_FALSE(jobs[0].wifi_address.has_value());
    ASSERT_EQ(usb->policies.size(), 1u);  // firmware 12 gets none
    // The pushed flag mirrors time_sync_mode, which is false here.
    EXPECT_EQ(usb->policies[0], std::make_pair(std::string("M562W"), false));
    // The network row without an address gets no push.
    EXPECT_TRUE(wifi->policies.empty());
    now += seconds(59);
    tick(rows);
    // Pushes repeat after 60 s: after 59 s there is still one, and at 60 s there is a second.
    EXPECT_EQ(usb->policies.size(), 1u);
    now += seconds(1);
    tick(rows);
    EXPECT_EQ(usb->policies.size(), 2u);

    process_values().time_sync_mode = true;  // a changed mode pushes at once
    now += seconds(1);
    // Changing time_sync_mode pushes at once, one second after the last push, with the new value
    // true.
    tick(rows);
    ASSERT_EQ(usb->policies.size(), 3u);
    EXPECT_TRUE(usb->policies.back().second);
}

}  // namespace
}  // namespace vurnal::device
