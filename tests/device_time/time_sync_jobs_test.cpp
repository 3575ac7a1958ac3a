/*
 * Tests how a sync job is routed to a worker port. time_sync_job sends manual jobs by recorder
 * attachment, and time_sync_job_auto sends scheduled jobs, which carry a reply channel and a
 * dispatch sequence. attachment_of derives the attachment from a device row. The fakes record what
 * each port was given, and the time_sync logger and a status sink capture what the user is told
 * when a job cannot be sent.
 */
#include <gtest/gtest.h>

#include <QObject>

#include "device/time/time_sync_jobs.h"
#include "fake_ports.h"
#include "test_support.h"

namespace vurnal::device {
namespace {

using K = TimeSyncOutcome::Kind;

struct StatusSink : TimeSyncUiSink {
    std::vector<std::pair<std::string, std::string>> got;
    void on_time_sync_status(const std::string& key, const std::string& code) override { got.emplace_back(key, code); }
};

class JobsTest : public ::testing::Test {
protected:
    void SetUp() override { test::test_app(); }
    // Installs the test clock as the process clock for the fixture's lifetime, so `ref` is stamped
    // on that clock.
    test::MonoClockScope mono;
    ReferenceTime ref{mono.clock->now(), UtcTime(make_utc(2025, 7, 14, 10, 0, 0)), TimeSource::Ntp};
    std::shared_ptr<test::FakeLpc> lpc = std::make_shared<test::FakeLpc>();
    std::shared_ptr<test::FakeUsb> usb = std::make_shared<test::FakeUsb>();
    std::shared_ptr<test::FakeWifi> wifi = std::make_shared<test::FakeWifi>();
    TimeWorkerPorts ports{lpc, usb, wifi};
    QObject window;
    std::shared_ptr<StatusSink> sink = std::make_shared<StatusSink>();
};

TEST_F(JobsTest, ManualJobGoesToTheWorkerOfTheAttachment) {
    // A HID job goes to the LPC port, and a network job goes to the Wi-Fi port with its address.
    // Manual jobs are sent with automatic false and no reply.
    time_sync_job(ManualSyncJob{ports, "M562", std::nullopt, RecorderAttachment::UsbHid, {}}, ref);
    time_sync_job(ManualSyncJob{ports, "AA:00:00:00:00:01", "rec.local", RecorderAttachment::Network, {}}, ref);
    ASSERT_EQ(lpc->syncs.size(), 1u);
    EXPECT_FALSE(lpc->syncs[0].job.automatic);
    EXPECT_FALSE(lpc->syncs[0].job.reply.has_value());
    ASSERT_EQ(wifi->syncs.size(), 1u);
    EXPECT_EQ(wifi->syncs[0].address, "rec.local");
}

TEST_F(JobsTest, UsbRowOfAnotherLinkKindGoesTheNetworkWay) {
    // A connected USB row with link kind 3 still counts as a network attachment; kind 1 is HID and
    // kind 2 is CDC.
    DeviceInfo row = test::usb_row("AA:00:00:00:00:03", 13, 3);
    EXPECT_EQ(attachment_of(row), RecorderAttachment::Network);
    EXPECT_EQ(attachment_of(test::usb_row("M562", 13, 1)), RecorderAttachment::UsbHid);
    row.usb_link_kind = 2;
    EXPECT_EQ(attachment_of(row), RecorderAttachment::UsbCdc);
    // A disconnected USB row falls back to the network way whatever its link kind.
    row.usb_connected = false;
    EXPECT_EQ(attachment_of(row), RecorderAttachment::Network);
}

TEST_F(JobsTest, ManualJobToAnEndedWorkerIsReportedToTheUser) {
    // The fake USB port is closed, so sending the CDC job fails. The failure is logged as a
    // warning and reaches the sink as ERR_TIME_SYNC once the UI queue runs.
    usb->open = false;
    test::LogCapture cap("time_sync");
    time_sync_job(ManualSyncJob{ports, "AA:00:00:00:00:01", std::nullopt, RecorderAttachment::UsbCdc,
                                TimeSyncUi{UiHandle(&window), sink}},
                  ref);
    EXPECT_TRUE(cap.contains("warning|Synchronizacja czasu [AA:00:00:00:00:01, USB CDC, ręczna]: nieudana — Brak "
                             "połączenia z rejestratorem lub wątek komunikacji jest niedostępny"));
    test::run_ui_queue();
    ASSERT_EQ(sink->got.size(), 1u);
    EXPECT_EQ(sink->got[0], std::make_pair(std::string("AA:00:00:00:00:01"), std::string("ERR_TIME_SYNC")));
}

TEST_F(JobsTest, AutomaticJobWithoutAddressAnswersFailed) {
    auto [tx, rx] = make_channel<TimeSyncRecord>();
    test::LogCapture cap("time_sync");
    // With no address the job cannot be sent, so it answers Failed at once on the reply, carrying
    // its sequence 41.
    time_sync_job_auto(AutoSyncJob{tx, ports, "AA:00:00:00:00:02", std::nullopt, 41, 3}, ref);
    auto rec = rx.try_recv();
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->outcome.kind, K::Failed);
    EXPECT_EQ(rec->dispatch_seq, 41u);
    EXPECT_TRUE(cap.contains("warning|Synchronizacja czasu [AA:00:00:00:00:02, dispatch, automatyczna]: nieudana — "
                             "device transport unavailable"));

    // The USB job is handed on with its reply holding sequence 42, and nothing arrives on the
    // reply channel yet.
    time_sync_job_auto(AutoSyncJob{tx, ports, "M562W", std::nullopt, 42, 2}, ref);
    ASSERT_EQ(usb->syncs.size(), 1u);
    const TimeSyncJob& sent = usb->syncs[0].job;
    EXPECT_TRUE(sent.automatic);
    ASSERT_TRUE(sent.reply.has_value());
    EXPECT_EQ(sent.reply->dispatch_seq, 42u);
    EXPECT_FALSE(rx.try_recv());
}

}  // namespace
}  // namespace vurnal::device
