// Older recorders over HID and disk-mode volumes, against in-process fakes.
#include "device/hid_discovery.h"
#include "device/identity.h"
#include "device/lpc_worker.h"
#include "fakes.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vurnal::device;
using namespace vurnal::device::testing;
using vurnal::sim::FakeHidBackend;
using vurnal::sim::FolderVolumes;
using vurnal::sim::RecorderModel;

namespace {

// Builds a fake older-family recorder. In the tests below, model byte 1 is announced as M562 with
// code 562, and byte 2 as M563 with code 563.
std::shared_ptr<RecorderModel> old_recorder(uint8_t model_byte = 1) {
    auto m = std::make_shared<RecorderModel>(RecorderModel::Family::Older);
    m->set_model_byte(model_byte);
    return m;
}

class Hid : public ::testing::Test {
protected:
    // The application object must exist before any posting, and short timings keep the waits
    // small. Each test gets a fresh sink, fake HID backend and volume list.
    void SetUp() override {
        ensure_app();
        use_short_timings();
        sink = std::make_shared<RecordingSink>();
        hid = std::make_shared<FakeHidBackend>();
        volumes = std::make_shared<FolderVolumes>();
        // The directory is named per process and emptied first, so files left by an earlier run
        // cannot affect the disk-mode checks.
        dir = std::filesystem::temp_directory_path() / ("vurnal_hid_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // Pairs the window handle with the sink; tests then pump the event loop through wait_until
    // until the expected calls appear.
    UsbPoster poster() { return UsbPoster(vurnal::UiHandle(&window), sink); }
    void scan() {
        const size_t before = sink->calls.size();
        hid_scan(state, HidEnvironment{hid, volumes}, poster());
        // A scan's posts end with a flags: call. Waiting for a new one past the count taken before
        // the scan means this scan has finished posting.
        ASSERT_TRUE(wait_until([&] { return sink->calls.size() > before && sink->calls.back().rfind("flags:", 0) == 0; }));
    }
    QObject window;
    std::shared_ptr<RecordingSink> sink;
    std::shared_ptr<FakeHidBackend> hid;
    std::shared_ptr<FolderVolumes> volumes;
    HidScanState state;
    std::filesystem::path dir;
};

}  // namespace

TEST_F(Hid, TwoRecordersOfOneModelGetNumberedKeysAndReachTheDeviceList) {
    hid->attach("/dev/hidraw1", old_recorder());
    hid->attach("/dev/hidraw2", old_recorder());
    scan();
    EXPECT_TRUE(sink->has("announce:M562,562,1"));
    EXPECT_TRUE(sink->has("announce:M562-2,562,1"));
    // The row carries the key, model code 562, firmware byte 3 and its text 1.0.4, the same text
    // firmware_text gives for 3.
    EXPECT_TRUE(sink->has("hid_row:M562,562,1,3,1.0.4"));
    // Connected keys, joined by ';', come before the '|' and gone keys after it; the second
    // recorder of a model gets a -2 suffix.
    EXPECT_TRUE(sink->has("flags:M562;M562-2|"));

    hid->detach("/dev/hidraw1");
    scan();
    // After the first device is detached, M562 moves to the gone side.
    EXPECT_EQ(sink->calls.back(), "flags:M562-2|M562");
    sink->calls.clear();
    hid->attach("/dev/hidraw1", old_recorder());
    scan();
    EXPECT_TRUE(sink->has("announce:M562,562,1"));
    // Reattaching reuses the freed M562 key and announces only that device; M562-2 is not
    // announced again.
    EXPECT_EQ(sink->count_prefix("announce:"), 1);
}

TEST_F(Hid, DiskModeVolumeIsSwitchedWithoutTruncation) {
    const auto root = dir / "disk";
    // The file holds 20 bytes; the switch rewrites the first eight and must keep the length and
    // the rest.
    std::filesystem::create_directories(root);
    { std::ofstream(root / "Readme.txt") << "0123456789ABCDEFGHIJ"; }
    volumes->add(root.string() + "/", "VURNAL Disk 2");
    volumes->add((dir / "missing").string() + "/", "VURNAL Disk");  // cannot be written
    volumes->add((dir / "other").string() + "/", "BACKUP");
    hid->attach("/dev/hidraw1", old_recorder(2));
    scan();
    std::ifstream in(root / "Readme.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "lqlnxsdn89ABCDEFGHIJ");
    // Both VURNAL Disk volumes are listed as pending, the one whose folder does not exist
    // included, together with the HID path; the BACKUP volume is not listed.
    EXPECT_TRUE(sink->has("pending:diskmode:" + root.string() + "/;diskmode:" + (dir / "missing").string() + "/;/dev/hidraw1"));
    EXPECT_TRUE(sink->has("announce:M563,563,1"));
}

TEST_F(Hid, LibraryFailurePostsNothing) {
    hid->fail_init(true);
    hid->attach("/dev/hidraw1", old_recorder());
    hid_scan(state, HidEnvironment{hid, volumes}, poster());
    // With the library failing to start, not even flags may be posted; the 50 ms wait pumps events
    // so that a stray post would be seen.
    wait_until([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_TRUE(sink->calls.empty());
}

TEST_F(Hid, OpenByKeyTriesEveryDeviceWhenThePathIsGone) {
    hid->attach("/dev/hidraw1", old_recorder());
    hid->attach("/dev/hidraw2", old_recorder(2));
    EXPECT_TRUE(hid_open_by_mac(state, *hid, "M563"));
    // Remembers M562 under a path that is not attached, so opening by that path cannot work.
    state.hid_paths["/dev/hidraw9"] = "M562";
    const int before = hid->opens();
    EXPECT_FALSE(hid_open_by_mac(state, *hid, "M562"));
    // After the remembered path fails, each of the two attached devices is opened once, and M562
    // is still reported as not opened.
    EXPECT_EQ(hid->opens() - before, 2);
}

TEST(HidChunk, StatusRules) {
    use_short_timings();
    auto model = old_recorder();
    // The fake's event memory ends at 0x20; a request at that address comes back flagged
    // end_of_memory instead of failing.
    model->set_event_memory_end(0x20);
    model->put_event(0, {0xFE, 0, 0, 8, 1, 1, 25, 1, 2, 3, 4, 5, 0, 0, 1, 0});
    model->fault_zero_frame_before_answer(true);  // a stale report is skipped
    FakeHidBackend hid;
    hid.attach("p", model);
    auto dev = hid.open_path("p");
    ASSERT_TRUE(dev.ok());
    auto c = hid_event_chunk(**dev, 0, 32);
    ASSERT_TRUE(c.ok()) << c.error();
    EXPECT_FALSE(c->end_of_memory);
    EXPECT_EQ(c->data[0], 0xFE);
    c = hid_event_chunk(**dev, 0x20, 32);
    ASSERT_TRUE(c.ok());
    EXPECT_TRUE(c->end_of_memory);
    model->fault_silence(true);
    c = hid_event_chunk(**dev, 0, 32);
    ASSERT_FALSE(c.ok());
    // With the fake silent, the chunk read fails with the timeout text once the shortened deadline
    // passes.
    EXPECT_EQ(c.error(), "Brak odpowiedzi urzadzenia (timeout)");
}

TEST(HidIdentity, OldModelKeyAndCardClearing) {
    use_short_timings();
    auto model = old_recorder(2);
    model->set_card({0, 0, 0x12, 0x34, 0x56});
    FakeHidBackend hid;
    hid.attach("p", model);
    auto dev = hid.open_path("p");
    ASSERT_TRUE(dev.ok());
    const UsbTransport t = UsbTransport::hid(**dev);
    EXPECT_EQ(read_mac(t), "M563");
    auto block = read_registers(t);
    ASSERT_TRUE(block.ok()) << block.error();
    // The card's five bytes sit at indices 11 to 15 of the register block, so 0x34 is at index 14.
    EXPECT_EQ((*block)[14], 0x34);
    // Register 0x0D is expected to read zero after the block has been read.
    EXPECT_EQ(model->register_value(0x0D), 0);
    model->set_model_byte(7);
    // A model byte outside the old-model table yields no key.
    EXPECT_FALSE(read_mac(t));
}

TEST_F(Hid, WorkerServesCommandsAndPollsCards) {
    auto model = old_recorder();
    // Three Stop records (type byte 2) at addresses 0, 16 and 32, whose card bytes end in 0, 1 and
    // 2.
    for (uint32_t i = 0; i < 3; ++i) model->put_event(i * 16, {0xFE, 0, 0, 8, 1, 1, 25, 0, 0, 0, 0, uint8_t(i), 0, 0, 2, 0});
    model->set_event_memory_end(0x100);
    hid->attach("/dev/hidraw1", model);
    auto [tx, rx] = vurnal::make_channel<LpcCommand>();
    auto worker = start_usb_lpc_worker(LpcWorkerArgs{std::move(rx), HidEnvironment{hid, volumes}, poster()});
    // The worker runs discovery on its own before any command, so flags appear without a send.
    ASSERT_TRUE(wait_until([&] { return sink->has("flags:M562|"); }));

    model->set_card({0, 0, 0, 0xAB, 0xCD});
    // Card polling posts the new card under the recorder's key.
    ASSERT_TRUE(wait_until([&] { return sink->has("card:M562,000000ABCD"); }));

    tx.send(lpc_command::ReadEvents{"M562"});
    // An unknown key fails its read but leaves the worker serving the next commands.
    tx.send(lpc_command::ReadEvents{"M999"});
    ASSERT_TRUE(wait_until([&] { return sink->has("events:3") && sink->has("events_failed"); }));
    EXPECT_EQ(sink->events[2].rfid, "0000000002");
    EXPECT_EQ(sink->events[2].event_type, "Stop");

    // Reference fields in the order FixedJob's diff reads them (second, minute, hour, day, …), so
    // 09:00:00 on day 14; the job is marked manual.
    auto job = std::make_shared<FixedJob>(ClockFields{0, 0, 9, 14, 3, 25}, false);
    tx.send(lpc_command::SyncTime{"M562", job});
    tx.send(lpc_command::EraseEvents{"M562"});
    ASSERT_TRUE(wait_until([&] { return sink->has("erase:OK_ERASE_FLASH"); }));
    EXPECT_TRUE(sink->has("time_sync:M562,OK_TIME_SYNC"));
    ASSERT_EQ(job->recorded.size(), 1u);
    EXPECT_EQ(job->recorded[0], "M562,USB HID,0");
    // The recorder's clock now shows the reference hour, so the time write reached the device.
    EXPECT_EQ(model->clock().hour, 9);
    // Polling keeps running, but an unchanged card is posted only once.
    EXPECT_EQ(std::count(sink->calls.begin(), sink->calls.end(), "card:M562,000000ABCD"), 1);  // delivered once

    tx.send(lpc_command::Stop{});
    worker.join();
}

TEST_F(Hid, WorkerEndsWhenItsThreadIsDroppedWithoutStop) {
    auto [tx, rx] = vurnal::make_channel<LpcCommand>();
    {
        auto worker = start_usb_lpc_worker(LpcWorkerArgs{std::move(rx), HidEnvironment{hid, volumes}, poster()});
        // No recorder is attached, so the erase fails; the ERR post shows the loop was running
        // before it is dropped.
        tx.send(lpc_command::EraseEvents{"M562"});
        ASSERT_TRUE(wait_until([&] { return sink->has("erase:ERR_ERASE_FLASH"); }));
    }  // the jthread asks the loop to stop and joins it
    EXPECT_TRUE(tx.send(lpc_command::EraseEvents{"M562"}).has_value());  // nobody receives any more
}

// The volume list is read by discovery, on the worker's own thread.
class ThreadNotingVolumes final : public VolumeLister {
public:
    std::vector<Volume> volumes() override {
        tid = current_thread_id();
        ++lists;
        return {};
    }
    // Both are atomics because the worker writes them while the test thread reads them.
    std::atomic<long> tid{0};
    std::atomic<int> lists{0};
};

TEST_F(Hid, IdleWorkerWithAClosedChannelSleepsUntilDiscoveryIsDue) {
    using namespace std::chrono;
    // Discovery every two seconds; use_short_timings in the next SetUp restores the default.
    usb_timings().hid_scan_every = seconds(2);
    auto noting = std::make_shared<ThreadNotingVolumes>();
    auto [tx, rx] = vurnal::make_channel<LpcCommand>();
    auto worker = start_usb_lpc_worker(LpcWorkerArgs{std::move(rx), HidEnvironment{hid, noting}, poster()});
    // The first discovery has run, so the next one is two seconds away.
    ASSERT_TRUE(wait_until([&] { return noting->lists == 1; }));
    tx = {};  // every sender gone: the worker keeps to its idle work

    std::this_thread::sleep_for(milliseconds(100));
    const long before = voluntary_switches(noting->tid);
    std::this_thread::sleep_for(milliseconds(600));
    // After a settling pause, the worker may sleep at most once in 600 ms, which rules out a loop
    // spinning on the closed channel.
    EXPECT_LE(voluntary_switches(noting->tid) - before, 1);
    EXPECT_EQ(noting->lists, 1);
    ASSERT_TRUE(wait_until([&] { return noting->lists == 2; }, seconds(5)));  // the next discovery, on time

    const auto dropped = steady_clock::now();
    // Dropping the worker must cut its sleep short: it has to return within 500 ms, while the next
    // discovery is still about two seconds away.
    worker = {};
    EXPECT_LT(steady_clock::now() - dropped, milliseconds(500));
}
