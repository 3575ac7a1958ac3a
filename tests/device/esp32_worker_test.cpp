// The current-recorder worker through its channel, against the simulator on a
// pseudo-terminal, with a recording UI sink and database port.
#include "device/esp32_worker.h"
#include "fakes.h"
#include "pty_recorder.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace vurnal::device;
using namespace vurnal::device::testing;
using vurnal::sim::ListedSerialBackend;
using vurnal::sim::PtyRecorder;
using vurnal::sim::RecorderModel;

namespace {

// Each test gets a model with an alias, a stored network and password, a slot 3 value and a
// connected network. The port list is shared with the worker's ListedSerialBackend through shared
// pointers, so list() changes what the next discovery pass finds. TearDown stops the worker.
class Esp32 : public ::testing::Test {
protected:
    void SetUp() override {
        ensure_app();
        use_short_timings();
        sink = std::make_shared<RecordingSink>();
        db = std::make_shared<RecordingDb>();
        model = std::make_shared<RecorderModel>();
        model->set_slot(0, "Hala 2");
        model->set_slot(1, "Biuro");
        model->set_slot(2, "sekret");
        model->set_slot(3, "pin");
        model->set_wifi(true, "Biuro");
        pty = std::make_unique<PtyRecorder>(model);
        ASSERT_TRUE(pty->ok());
        list({pty->path()});
    }
    void TearDown() override { stop(); }

    // The mutex is needed because the backend reads this list on the worker's thread.
    void list(std::vector<std::string> ports) {
        std::lock_guard l(*ports_mutex);
        *ports_list = std::move(ports);
    }
    void start() {
        auto [tx_, rx] = vurnal::make_channel<UsbCommand>();
        tx = tx_;
        // The lambda copies the shared pointers, so it does not depend on the fixture's members.
        // It stores the calling thread's id so later tests can watch that thread.
        auto serial = std::make_shared<ListedSerialBackend>([m = ports_mutex, p = ports_list, tid = worker_tid] {
            tid->store(current_thread_id());  // discovery runs on the worker's thread
            std::lock_guard l(*m);
            return *p;
        });
        worker = start_usb_esp32_worker(
            Esp32WorkerArgs{std::move(rx), tx, CdcEnvironment{serial, db, nullptr}, UsbPoster(vurnal::UiHandle(&window), sink)});
    }
    // Stop is sent and joined only when start ran, so TearDown works for tests that never started.
    void stop() {
        if (worker.joinable()) {
            tx.send(usb_command::Stop{});
            worker.join();
        }
    }
    // seen waits, with wait_until's default limit, until the sink has recorded the call.
    bool seen(const std::string& call) { return wait_until([&] { return sink->has(call); }); }

    const std::string mac = "A4:CF:12:0B:3E:01";
    QObject window;
    std::shared_ptr<RecordingSink> sink;
    std::shared_ptr<RecordingDb> db;
    std::shared_ptr<RecorderModel> model;
    std::unique_ptr<PtyRecorder> pty;
    std::shared_ptr<std::mutex> ports_mutex = std::make_shared<std::mutex>();
    std::shared_ptr<std::vector<std::string>> ports_list = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::atomic<long>> worker_tid = std::make_shared<std::atomic<long>>(0);
    vurnal::Sender<UsbCommand> tx;
    std::jthread worker;
};

}  // namespace

TEST_F(Esp32, DiscoveryAnnouncesAndSyncsSettings) {
    start();
    // While the port is listed, the flags post has the MAC before the bar.
    ASSERT_TRUE(seen("flags:" + mac + "|"));
    EXPECT_TRUE(sink->has("cdc_pending:" + pty->path()));
    EXPECT_TRUE(sink->has("announce:" + mac + ",563,2"));
    EXPECT_TRUE(sink->has("firmware:" + mac + ",13,1.0.13"));
    ASSERT_TRUE(seen("wifi_texts:Biuro,sekret"));
    // The database receives only the alias read from slot 0.
    EXPECT_EQ(db->snapshot(), (std::vector<std::string>{"alias:" + mac + ",Hala 2"}));
    EXPECT_EQ(model->slot(3), "");  // recorder password cleared

    list({});
    // Emptying the port list moves the MAC after the bar, marking the recorder as gone.
    ASSERT_TRUE(seen("flags:|" + mac));
}

TEST_F(Esp32, RecorderWithoutMacKeepsPseudoIdentityForTwoMissedPasses) {
    model->set_mac({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    model->set_slot(0, "");  // an empty alias never replaces the stored one
    start();
    // With no usable MAC, the recorder is announced under the pseudo key M563W.
    ASSERT_TRUE(seen("announce:M563W,563,2"));
    ASSERT_TRUE(seen("wifi_texts:Biuro,sekret"));
    list({});
    // After the port disappears, the database sees only the delete of the pseudo key, and the key
    // is announced just once.
    ASSERT_TRUE(wait_until([&] { return !db->snapshot().empty() && db->snapshot().back() == "delete:M563W"; }));
    EXPECT_EQ(db->snapshot(), (std::vector<std::string>{"delete:M563W"}));
    EXPECT_EQ(std::count(sink->calls.begin(), sink->calls.end(), "announce:M563W,563,2"), 1);
}

TEST_F(Esp32, CommandsReachTheRecorderByItsKey) {
    for (uint32_t i = 0; i < 4; ++i)
        model->put_event(i * 16, {0xFE, 0x1E, 0x0F, 0x08, 0x0E, 0x03, 0x19, 0x12, 0x34, 0x56, 0x78, uint8_t(i), 0, 1, 0, 0});
    model->set_clock({2025, 3, 14, 8, 15, 30});
    start();
    ASSERT_TRUE(seen("flags:" + mac + "|"));

    tx.send(usb_command::ReadEvents{mac});
    ASSERT_TRUE(seen("events:4"));
    EXPECT_EQ(sink->events[0], (UsbEvent{"2025-03-14T08:15:30Z", "NA_SIMPLE", "RFID", "1234567800"}));
    EXPECT_TRUE(sink->has("progress:4,0"));

    // Commands addressed to an unknown key answer with errors and do not touch the recorder. The
    // erase is sent last, so once it is seen the earlier results are already in.
    tx.send(usb_command::SaveAlias{mac, "Brama"});
    tx.send(usb_command::SaveAlias{"00:11:22:33:44:55", "Brama"});
    tx.send(usb_command::ReadBatteryVoltage{mac, 7});
    tx.send(usb_command::WriteDisplaySetting{"00:11:22:33:44:55", std::nullopt, 3});
    tx.send(usb_command::WriteDisplaySetting{mac, std::nullopt, 4});
    tx.send(usb_command::EraseEvents{mac});
    ASSERT_TRUE(seen("erase:OK_ERASE_FLASH"));
    EXPECT_TRUE(sink->has("alias:" + mac + ",Brama,OK_ALIAS"));
    EXPECT_TRUE(sink->has("alias:00:11:22:33:44:55,Brama,ERR_ALIAS"));
    EXPECT_TRUE(sink->has("battery:" + mac + ",7,1,160"));
    EXPECT_TRUE(sink->has("display:00:11:22:33:44:55,3,Device disconnected"));
    EXPECT_TRUE(sink->has("display:" + mac + ",4,ok"));
    EXPECT_EQ(model->slot(0), "Brama");
    EXPECT_TRUE(model->erased());

    auto [reply_tx, reply_rx] = vurnal::make_channel<ClockReading>();
    // Each ReadClock answers on its own reply channel; the request for an unknown key still gets a
    // reply, with no clock.
    tx.send(usb_command::ReadClock{ClockReadRequest{reply_tx, mac, 1, 2, 13, false}});
    tx.send(usb_command::ReadClock{ClockReadRequest{reply_tx, "nobody", 1, 3, 13, false}});
    auto reading = reply_rx.recv_for(std::chrono::seconds(10));
    ASSERT_TRUE(reading);
    ASSERT_TRUE(reading->clock);
    EXPECT_EQ(reading->clock->hour, 8);
    EXPECT_TRUE(reading->sd_status_known);
    EXPECT_TRUE(reading->csv_capable);
    EXPECT_EQ(reading->sync_status_bit, 0);
    auto missing = reply_rx.recv_for(std::chrono::seconds(10));
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->clock);
    EXPECT_EQ(missing->sync_status_bit, 2);

    // SyncTime uses the job's fields, which set the recorder's hour to 9.
    auto job = std::make_shared<FixedJob>(ClockFields{0, 0, 9, 14, 3, 25}, false);
    tx.send(usb_command::SyncTime{mac, job});
    ASSERT_TRUE(seen("time_sync:" + mac + ",OK_TIME_SYNC"));
    EXPECT_EQ(model->clock().hour, 9);
}

TEST_F(Esp32, WifiCommandsAndDelayedStatusChecks) {
    model->set_networks({{"Magazyn", -70}, {"Biuro", -40}});
    start();
    ASSERT_TRUE(seen("flags:" + mac + "|"));
    tx.send(usb_command::ScanWifiNetworks{mac});
    // The scan is posted strongest first, followed by the current network status.
    ASSERT_TRUE(seen("wifi_scan:" + mac + ",2,up Biuro"));
    EXPECT_EQ(sink->networks[0].name, "Biuro");
    tx.send(usb_command::SaveWifiNetwork{mac, "Magazyn", "haslo123"});
    ASSERT_TRUE(seen("wifi_save:OK_WIFI_DATA_SAVED,up Biuro"));
    // After the save the worker posts further status checks, and the test waits for at least three
    // of them.
    ASSERT_TRUE(wait_until([&] { return sink->count_prefix("wifi_status:") >= 3; }));
    EXPECT_EQ(model->slot(1), "Magazyn");
    EXPECT_EQ(model->slot(2), "haslo123");

    tx.send(usb_command::WifiReset{mac});
    ASSERT_TRUE(seen("wifi_reset:OK_WIFI_RESET"));
    EXPECT_EQ(model->slot(1), "");
}

TEST_F(Esp32, FirmwareUpdateMergesAPseudoIdentityWhenTheRecorderReturnsWithAMac) {
    model->set_mac({0, 0, 0, 0, 0, 0});
    start();
    ASSERT_TRUE(seen("announce:M563W,563,2"));
    std::vector<uint8_t> image(200, 0x5A);
    // The update targets the pseudo key, which is the only key the recorder has while its MAC is
    // all zero.
    tx.send(usb_command::FirmwareUpdate{"M563W", image, 13});
    ASSERT_TRUE(seen("ota_done:M563W"));
    EXPECT_TRUE(sink->has("ota_started:M563W"));
    EXPECT_EQ(sink->ota_progress.back(), 100);
    ASSERT_TRUE(wait_until([&] { return model->ota_complete(); }));
    EXPECT_EQ(model->firmware_received(), image);

    // The recorder restarts with its MAC readable; the same port comes back.
    model->set_mac({0x24, 0x6F, 0x28, 0xAA, 0x10, 0x01});
    // Once the restarted recorder reports a MAC, the database is asked to merge the pseudo key
    // into it, carrying model, firmware number and version; the test allows up to 30 seconds for
    // this.
    const std::string merge = "merge:M563W,24:6F:28:AA:10:01,563,13,1.0.13";
    ASSERT_TRUE(wait_until([&] {
        const auto calls = db->snapshot();
        return std::find(calls.begin(), calls.end(), merge) != calls.end();
    }, std::chrono::seconds(30)));
    EXPECT_TRUE(sink->has("ota_wait:M563W,0"));
    ASSERT_TRUE(seen("announce:24:6F:28:AA:10:01,563,2"));
    EXPECT_FALSE(sink->has("firmware:24:6F:28:AA:10:01,13,1.0.13"));  // the merge posts it
    EXPECT_FALSE(sink->has("ota_not_confirmed:M563W"));
}

TEST_F(Esp32, FirmwareThatCannotBeWrittenKeepsThePort) {
    start();
    ASSERT_TRUE(seen("flags:" + mac + "|"));
    const std::vector<uint8_t> image(10, 1);
    // An empty image fails before any transfer starts, and so does a transfer the recorder
    // rejects.
    tx.send(usb_command::FirmwareUpdate{mac, {}, std::nullopt});
    ASSERT_TRUE(seen("ota_failed:" + mac + ",Blad podczas aktualizacji: Pusty plik firmware"));
    model->set_reject_ota(true);
    tx.send(usb_command::FirmwareUpdate{mac, image, std::nullopt});
    ASSERT_TRUE(seen("ota_failed:" + mac + ",Blad podczas aktualizacji: Urzadzenie odrzucilo aktualizacje"));
    model->set_reject_ota(false);

    // A model byte outside the current models (an older family's, an unknown
    // one) or no answer at all: nothing is written, the update not confirmed.
    for (const uint8_t byte : {uint8_t{1}, uint8_t{9}}) {
        SCOPED_TRACE(int(byte));
        model->set_model_byte(byte);
        const int before = sink->count_prefix("ota_not_confirmed:");
        tx.send(usb_command::FirmwareUpdate{mac, image, std::nullopt});
        // Each model byte adds exactly one not-confirmed post, and nothing is written.
        ASSERT_TRUE(wait_until([&] { return sink->count_prefix("ota_not_confirmed:") == before + 1; }));
    }
    model->set_model_byte(4);
    model->fault_silence(true);
    tx.send(usb_command::FirmwareUpdate{mac, image, std::nullopt});
    ASSERT_TRUE(wait_until([&] { return sink->count_prefix("ota_not_confirmed:") == 3; }));
    model->fault_silence(false);
    // Only the transfer the recorder rejected ever started, and no image bytes reached the model.
    EXPECT_EQ(sink->count_prefix("ota_started:"), 1);  // only the rejected transfer started
    EXPECT_TRUE(model->firmware_received().empty());

    // The port still answers afterwards, so none of these failures released it.
    tx.send(usb_command::SaveAlias{mac, "dalej"});
    ASSERT_TRUE(seen("alias:" + mac + ",dalej,OK_ALIAS"));
}

TEST(CdcScan, RecordersWithoutMacGetNumberedPseudoIdentities) {
    ensure_app();
    use_short_timings();
    auto sink = std::make_shared<RecordingSink>();
    QObject window;
    auto make = [] {
        auto m = std::make_shared<RecorderModel>();
        m->set_model_byte(3);  // M562
        m->set_mac({0, 0, 0, 0, 0, 0});
        return m;
    };
    auto a = make(), b = make();
    PtyRecorder pa(a), pb(b);
    ASSERT_TRUE(pa.ok() && pb.ok());
    std::vector<std::string> ports = {pa.path(), pb.path()};
    // The lambda reads ports by reference, so changing ports between scans changes what the next
    // scan finds.
    auto serial = std::make_shared<ListedSerialBackend>([&] { return ports; });
    CdcScanState st;
    const UsbPoster poster(vurnal::UiHandle(&window), sink);
    const CdcEnvironment env{serial, std::make_shared<RecordingDb>(), nullptr};
    cdc_scan(st, env, poster);
    ASSERT_TRUE(wait_until([&] { return sink->count_prefix("flags:") == 1; }));
    // Two M562 recorders without MACs get M562W and a numbered M562W-2.
    EXPECT_TRUE(sink->has("announce:M562W,562,2"));
    EXPECT_TRUE(sink->has("announce:M562W-2,562,2"));
    EXPECT_EQ(st.cdc_port_keys[pa.path()], "M562W");

    // An identified port is not probed again.
    a->clear_frames_seen();
    // A second scan sends no frames to the port already identified and announces nothing new.
    cdc_scan(st, env, poster);
    ASSERT_TRUE(wait_until([&] { return sink->count_prefix("flags:") == 2; }));
    EXPECT_TRUE(a->frames_seen().empty());
    EXPECT_EQ(sink->count_prefix("announce:"), 2);

    // A merged-away identity is never handed out again.
    ports = {pb.path()};
    cdc_scan(st, env, poster);
    st.merged_old_keys.insert("M562W");
    st.announced_keys.erase("M562W");
    st.pseudo_miss_counts.erase("M562W");
    ports = {pb.path(), pa.path()};
    cdc_scan(st, env, poster);
    ASSERT_TRUE(wait_until([&] { return sink->count_prefix("flags:") == 4; }));
    EXPECT_EQ(st.cdc_port_keys[pa.path()], "M562W-3");
}

TEST_F(Esp32, IdleWorkerSleepsUntilItsWorkIsDueAndTakesACommandAtOnce) {
    using namespace std::chrono;
    // With a ten-minute scan interval there is no idle work after the first pass.
    usb_timings().cdc_scan_every = minutes(10);  // after the first pass, no idle work for ten minutes
    list({});
    start();
    ASSERT_TRUE(seen("flags:|"));
    const long tid = worker_tid->load();
    // A value above -1 shows that the worker thread's switch count can be read.
    ASSERT_GT(voluntary_switches(tid), -1);

    // Asleep on its channel: no wake-ups while nothing is due.
    std::this_thread::sleep_for(milliseconds(100));
    const long before = voluntary_switches(tid);
    std::this_thread::sleep_for(milliseconds(600));
    // Over 600 ms the idle worker may wake at most once, so it waits on its channel instead of
    // polling.
    EXPECT_LE(voluntary_switches(tid) - before, 1);

    auto [reply_tx, reply_rx] = vurnal::make_channel<ClockReading>();
    const auto sent = steady_clock::now();
    tx.send(usb_command::ReadClock{ClockReadRequest{reply_tx, "nobody", 1, 1, 13, false}});
    ASSERT_TRUE(reply_rx.recv_for(seconds(5)));
    // A command to the sleeping worker is answered in under 500 ms.
    EXPECT_LT(steady_clock::now() - sent, milliseconds(500));

    // A stop request of the thread also ends the wait at once.
    const auto dropped = steady_clock::now();
    // Move-assigning an empty jthread requests stop on the running thread and joins it, so the
    // time taken shows how fast the wait ends.
    worker = {};
    EXPECT_LT(steady_clock::now() - dropped, milliseconds(500));
}
