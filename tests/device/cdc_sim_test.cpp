// Recorder operations end to end: the real serial-port code against the
// simulator on a pseudo-terminal.
#include "device/clock_write.h"
#include "device/csv_download.h"
#include "device/display_config.h"
#include "device/exchange.h"
#include "device/identity.h"
#include "device/ota.h"
#include "device/wifi_usb.h"
#include "pty_recorder.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>

#include <filesystem>
#include <fstream>

using namespace vurnal::device;
using vurnal::device::testing::FixedJob;
using vurnal::sim::PtyRecorder;
using vurnal::sim::RecorderModel;

namespace {

// Each test gets a fresh RecorderModel served on a pseudo-terminal, plus a real port opened on it.
// t() wraps that port as a new CDC transport at every call.
class CdcSim : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before any exchange so that timeouts and retries in the following calls use the test
        // timings.
        vurnal::device::testing::use_short_timings();
        model = std::make_shared<RecorderModel>();
        pty = std::make_unique<PtyRecorder>(model);
        ASSERT_TRUE(pty->ok());
        // If the port fails to open, the test stops with the backend's error text.
        auto opened = make_libserialport_backend()->open(pty->path());
        ASSERT_TRUE(opened.ok()) << opened.error();
        port = std::move(*opened);
    }
    UsbTransport t() { return UsbTransport::cdc(*port); }
    std::shared_ptr<RecorderModel> model;
    std::unique_ptr<PtyRecorder> pty;
    std::unique_ptr<SerialPort> port;
};

// Fails the next writes, then passes everything to the real port.
class FlakyPort final : public SerialPort {
public:
    // failures is the number of writes still to fail.
    FlakyPort(SerialPort& real, int failures) : real_(real), failures_(failures) {}
    const std::string& name() const override { return real_.name(); }
    // While failures remain, each write fails without reaching the port. Reads, clear_input and
    // set_timeout always pass through, so only the write-retry paths are exercised.
    Status write_all(std::span<const uint8_t> b) override {
        if (failures_ > 0) {
            --failures_;
            return err("Input/output error");
        }
        return real_.write_all(b);
    }
    PortRead read(std::span<uint8_t> b) override { return real_.read(b); }
    Status clear_input() override { return real_.clear_input(); }
    Status set_timeout(Ms t) override { return real_.set_timeout(t); }

private:
    SerialPort& real_;
    int failures_;
};

// Builds fields in the order seconds, minutes, hours, with the last three fixed at 14, 3, 25, so
// calls differ only in the time of day.
ClockFields fields(int h, int m, int s) { return {uint8_t(s), uint8_t(m), uint8_t(h), 14, 3, 25}; }

}  // namespace

TEST_F(CdcSim, IdentityReads) {
    EXPECT_EQ(read_mac(t()), "A4:CF:12:0B:3E:01");
    auto mf = get_model_and_firmware(t());
    ASSERT_TRUE(mf);
    EXPECT_EQ(mf->model_code, 563);
    EXPECT_EQ(mf->firmware_number, 13);
    // The stored slot ends with a NUL byte, and the read alias stops before it.
    model->set_slot(0, std::string("Hala\0", 5));
    EXPECT_EQ(read_alias_usb(t()), "Hala");
    model->set_slot(0, "");
    EXPECT_EQ(read_alias_usb(t()), "");

    // An all-FF MAC is reported as no MAC. A model byte of 9 still yields a result, but with no
    // model code.
    model->set_mac({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_FALSE(read_mac(t()));
    model->set_model_byte(9);
    mf = get_model_and_firmware(t());
    ASSERT_TRUE(mf);
    EXPECT_FALSE(mf->model_code);
}

TEST_F(CdcSim, SplitAnswersAndZeroFramesAreHandled) {
    // With answers split into pieces and a zero frame sent first, the reader must reassemble the
    // answer and skip the zero frame to get the MAC.
    model->fault_split_answers(true);
    model->fault_zero_frame_before_answer(true);
    EXPECT_EQ(read_mac(t()), "A4:CF:12:0B:3E:01");
}

TEST_F(CdcSim, ExchangeRetriesOnceAfterSilence) {
    model->set_slot(0, "Hala");
    // One silent exchange is covered by the single retry; two silences use it up, so the read
    // fails.
    model->fault_silence_next(1);
    EXPECT_EQ(read_alias_usb(t()), "Hala");
    model->fault_silence_next(2);
    EXPECT_FALSE(read_alias_usb(t()));
}

TEST_F(CdcSim, FailedWritesAreRepeatedUpToTheirAttempts) {
    model->set_slot(0, "Hala");
    FlakyPort two(*port, 2);
    EXPECT_EQ(read_alias_usb(UsbTransport::cdc(two)), "Hala");  // third write attempt
    // With four failed writes the OTA start succeeds on its fifth attempt; five failures exceed
    // the attempts, and the error text ends with the port's error.
    FlakyPort four(*port, 4);
    std::vector<uint8_t> image(10, 3);
    auto r = transfer_firmware_cdc(four, image, [](int) {});  // fifth attempt of OTA_START
    ASSERT_TRUE(r.ok()) << r.error();
    // Waiting for the model to hold the whole image keeps this transfer from overlapping the next
    // one.
    ASSERT_TRUE(vurnal::device::testing::wait_until([&] { return model->ota_complete(); }, std::chrono::seconds(5)));
    FlakyPort five(*port, 5);
    r = transfer_firmware_cdc(five, image, [](int) {});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "Nie udalo sie rozpoczac OTA: Input/output error");
}

TEST_F(CdcSim, SilentOrRejectingRecorderGivesNothing) {
    // Two rejections are enough to fail the alias read. Full silence then makes a raw transceive,
    // the erase and the MAC read all return nothing.
    model->fault_reject_next(2);
    EXPECT_FALSE(read_alias_usb(t()));  // both attempts rejected
    model->fault_silence(true);
    EXPECT_FALSE(cmd_transceive(t(), nvs_read_frame(0)));
    EXPECT_FALSE(erase_event_memory(t()));
    EXPECT_FALSE(read_mac(t()));
}

TEST_F(CdcSim, PendingCardIsReturnedOnceAndCleared) {
    // The five card bytes fill offsets 0x0B to 0x0F, so the third byte, 0x12, sits at 13 and the
    // fifth, 0x56, at 15.
    model->set_card({0x00, 0x00, 0x12, 0x34, 0x56});
    auto block = read_registers(t());
    ASSERT_TRUE(block.ok()) << block.error();
    EXPECT_EQ((*block)[13], 0x12);
    EXPECT_EQ((*block)[15], 0x56);
    // After the read the model's card registers are zero, so a second read returns 0 at offset 15
    // and the card is handed out once.
    for (uint8_t o = 0x0B; o <= 0x0F; ++o) EXPECT_EQ(model->register_value(o), 0);
    block = read_registers(t());
    ASSERT_TRUE(block.ok());
    EXPECT_EQ((*block)[15], 0);
}

TEST_F(CdcSim, EraseIsConfirmedOrRefused) {
    EXPECT_TRUE(erase_event_memory(t()));
    EXPECT_TRUE(model->erased());
    // A single rejection is enough to make the erase fail.
    model->fault_reject_next(1);
    EXPECT_FALSE(erase_event_memory(t()));
}

TEST_F(CdcSim, ManualSyncWritesTheClockWhateverTheDifference) {
    model->set_clock({2025, 3, 14, 10, 0, 0});
    // The job's time is one second ahead of the recorder clock, yet the manual sync still writes
    // it. The second is allowed to be at most 2 because the model clock keeps running.
    FixedJob job(fields(10, 0, 1), false);
    auto r = sync_time_usb(t(), job, false);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->kind, UsbSyncOutcome::Kind::ClockWritten);
    const auto c = model->clock();
    EXPECT_EQ(c.hour, 10);
    EXPECT_LE(c.second, 2);
}

TEST_F(CdcSim, AutomaticSyncFollowsTheRecorderStatus) {
    using K = UsbSyncOutcome::Kind;
    model->set_clock({2025, 3, 14, 10, 0, 0});
    struct Case {
        uint8_t status;
        bool priority;
        std::optional<std::vector<uint8_t>> answer;  // after F0 for the 0x21 write
        K expected;
    };
    // Status 0x00 appears twice and gives different outcomes depending only on the answer to the
    // 0x21 write, so the outcome is settled after the write.
    const Case cases[] = {
        {0x07, false, std::nullopt, K::DeferredToRecorderNtp},
        {0x03, false, std::nullopt, K::SkippedRecorderNtpCurrent},
        {0x04, true, std::vector<uint8_t>{0xA2, 0x01, 0x00}, K::ClockWritten},
        {0x00, false, std::vector<uint8_t>{}, K::AcceptedUnconfirmed},
        {0x00, false, std::vector<uint8_t>{0xA2, 0x03, 0x00}, K::DeferredToRecorderNtp},
    };
    for (const auto& c : cases) {
        // Each pass sets the status register and the model's answer to the clock write, then runs
        // a sync in which the job's second argument is true.
        model->set_register(0x20, c.status);
        model->set_clock_write_result(c.answer);
        FixedJob job(fields(12, 0, 0), true);
        auto r = sync_time_usb(t(), job, c.priority);
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(r->kind, c.expected) << int(c.status);
        // The time policy register 0x1F ends equal to the priority flag on every case.
        EXPECT_EQ(model->register_value(0x1F), c.priority ? 1 : 0);
    }
}

TEST_F(CdcSim, ComparePathWritesOnlyBeyondFiveSeconds) {
    model->set_firmware(12);  // no time policy
    model->set_clock({2025, 3, 14, 10, 0, 0});
    model->clear_frames_seen();
    // A three-second difference is inside the tolerance, so no frame starting 0xFD is sent; a
    // one-hour difference is written.
    FixedJob close(fields(10, 0, 3), true);
    auto r = sync_time_usb(t(), close, false);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->kind, UsbSyncOutcome::Kind::SkippedWithinTolerance);
    for (const auto& f : model->frames_seen()) EXPECT_NE(f[0], 0xFD) << "no write expected";

    FixedJob far(fields(11, 0, 0), true);
    r = sync_time_usb(t(), far, false);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->kind, UsbSyncOutcome::Kind::ClockWritten);
    EXPECT_EQ(model->clock().hour, 11);
}

TEST_F(CdcSim, TimePolicyIsWrittenOnceAndVerified) {
    auto r = write_time_policy_usb(t(), 1);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_TRUE(*r);
    EXPECT_EQ(model->register_value(0x1F), 1);
    model->clear_frames_seen();
    // Writing the same policy value again sends no frame that starts with 0xFE.
    r = write_time_policy_usb(t(), 1);  // already equal: nothing written
    ASSERT_TRUE(r.ok());
    for (const auto& f : model->frames_seen()) EXPECT_NE(f[0], 0xFE);

    // The model acknowledges writes to 0x1F but keeps nothing, so the sync's readback differs and
    // it fails before writing the clock, which stays at 10.
    model->fault_ignore_writes_to(0x1F);  // acknowledged but not kept
    model->set_clock({2025, 3, 14, 10, 0, 0});
    FixedJob job(fields(12, 0, 0), false);
    auto sync = sync_time_usb(t(), job, false);
    ASSERT_FALSE(sync.ok());
    EXPECT_EQ(sync.error(), "time policy readback mismatch");
    EXPECT_EQ(model->clock().hour, 10);

    model->set_register(0x1E, 0x00);  // no capability: compare path, no error
    auto plain = write_time_policy_usb(t(), 0);
    ASSERT_TRUE(plain.ok());
    EXPECT_FALSE(*plain);
}

TEST_F(CdcSim, AliasIsStoredCutAtSixtyBytes) {
    // A 70-byte alias is stored as its first 60 bytes; one rejection turns the save into false.
    EXPECT_TRUE(save_alias_usb(t(), "Hala 2"));
    EXPECT_EQ(model->slot(0), "Hala 2");
    EXPECT_TRUE(save_alias_usb(t(), std::string(70, 'z')));
    EXPECT_EQ(model->slot(0), std::string(60, 'z'));
    model->fault_reject_next(1);
    EXPECT_FALSE(save_alias_usb(t(), "odrzucony"));
}

TEST_F(CdcSim, DisplaySettingsAreWrittenAndVerified) {
    using K = ConfigurationChange::Kind;
    model->set_register(0x19, 6);
    // From a stored 6, a contrast change of 53 writes register 17 and reports contrast 17, while
    // applied keeps the requested 53.
    auto r = write_display_setting_usb(t(), ConfigurationChange{K::Contrast, 53});
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(model->register_value(0x19), 17);
    EXPECT_EQ(r->contrast, 17);
    EXPECT_EQ(r->applied, (ConfigurationChange{K::Contrast, 53}));

    model->set_register(0x1B, 0x58);
    // Turning the reminder off takes register 0x1B from 0x58 to 0x40.
    r = write_display_setting_usb(t(), ConfigurationChange{K::LastEventReminder, 0});
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(model->register_value(0x1B), 0x40);

    // Lowering brightness from step 9 to 3 first lowers idle brightness (step 6) to 3.
    model->set_register(0x1A, 204);
    model->set_register(0x1C, 114);
    r = write_display_setting_usb(t(), ConfigurationChange{K::Brightness, 3});
    ASSERT_TRUE(r.ok()) << r.error();
    // Both registers end at 25, idle brightness included, so idle brightness never exceeds the
    // main brightness during the change.
    EXPECT_EQ(model->register_value(0x1C), 25);
    EXPECT_EQ(model->register_value(0x1A), 25);

    // Unchanged value: no write frame.
    model->clear_frames_seen();
    r = write_display_setting_usb(t(), ConfigurationChange{K::Brightness, 3});
    ASSERT_TRUE(r.ok());
    for (const auto& f : model->frames_seen()) EXPECT_NE(f[0], 0xB1);

    model->set_model_byte(3);  // M562 without display
    // With no change given, only the state is read, and it reports no display; a contrast change
    // on this model is refused.
    r = write_display_setting_usb(t(), std::nullopt);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_FALSE(r->has_display);
    r = write_display_setting_usb(t(), ConfigurationChange{K::Contrast, 50});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "Display settings require an LCD");

    // Firmware 11 is refused even for the read-only call.
    model->set_firmware(11);
    r = write_display_setting_usb(t(), std::nullopt);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "Configuration unsupported");
}

TEST_F(CdcSim, ResetWritesFactoryValuesAndReaderModeLast) {
    model->set_register(0x19, 20);
    model->set_register(0x1B, 0x80 | 0x40 | 0x10);
    // Reset writes contrast 18, brightness 255 and 0 to 0x1C, and leaves only the reader bit in
    // 0x1B. It reports the Reader change as applied because that one is written last.
    auto r = write_display_setting_usb(t(), ConfigurationChange{ConfigurationChange::Kind::Reset, 0});
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(model->register_value(0x19), 18);   // 55 %
    EXPECT_EQ(model->register_value(0x1A), 255);  // step 10
    EXPECT_EQ(model->register_value(0x1C), 0);
    EXPECT_EQ(model->register_value(0x1B), 0x20); // only reader mode
    EXPECT_EQ(r->applied, (ConfigurationChange{ConfigurationChange::Kind::Reader, 1}));
}

TEST_F(CdcSim, CsvDownloadWritesTheTargetWhole) {
    // The process id in the folder name keeps runs that happen at the same time apart.
    const auto dir = std::filesystem::temp_directory_path() / ("vurnal_csv_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string content(63, 'c');
    model->set_csv(content);
    const auto target = dir / "events.csv";
    { std::ofstream(csv_part_path(target)) << "stale"; }  // left over from an interrupted run
    // The download must replace the stale part file, then leave the full 63 bytes at the target
    // with no part file behind.
    auto r = download_csv_from_sd(*port, target);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(*r, 63u);
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content);
    EXPECT_FALSE(std::filesystem::exists(csv_part_path(target)));

    // A second download to the same existing target is refused.
    r = download_csv_from_sd(*port, target);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "Plik docelowy już istnieje");

    model->set_csv(std::string(200, 'd'));
    // A chunk cut short at byte 124 fails with that offset in the message. The model's file is
    // closed, and neither the target nor its part file remains.
    model->fault_csv_short_chunk_at(124);
    r = download_csv_from_sd(*port, dir / "short.csv");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "Błąd lub niepełny odczyt CSV przy bajcie 124");
    EXPECT_TRUE(model->csv_closed());
    EXPECT_FALSE(std::filesystem::exists(dir / "short.csv"));
    EXPECT_FALSE(std::filesystem::exists(dir / "short.csv.part"));

    model->set_register(0x28, 0);  // card gone: open rejected
    r = download_csv_from_sd(*port, dir / "other.csv");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "Rejestrator nie udostępnił pliku CSV");
    EXPECT_FALSE(std::filesystem::exists(dir / "other.csv"));
    EXPECT_FALSE(std::filesystem::exists(dir / "other.csv.part"));
    std::filesystem::remove_all(dir);
}

TEST_F(CdcSim, FirmwareTransferStreamsEveryByte) {
    std::vector<uint8_t> image(124);
    // Byte values of i*7 wrap at 256, so a lost or reordered byte shows up in the comparison.
    for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 7);
    std::vector<int> progress;
    auto r = transfer_firmware_cdc(*port, image, [&](int p) { progress.push_back(p); });
    ASSERT_TRUE(r.ok()) << r.error();
    // Progress is posted at 33, 66 and 100, and then 100 once more at the end.
    EXPECT_EQ(progress, (std::vector<int>{33, 66, 100, 100}));
    ASSERT_TRUE(vurnal::device::testing::wait_until([&] { return model->ota_complete(); }, std::chrono::seconds(5)));
    EXPECT_EQ(model->firmware_received(), image);

    model->set_reject_ota(true);
    r = transfer_firmware_cdc(*port, image, [](int) {});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "Urzadzenie odrzucilo aktualizacje");
}

// A write that fails says so: refused, or without an answer (both tries);
// a failed name leaves the stored password as it was.
TEST_F(CdcSim, WifiNetworkWriteFailuresAreReported) {
    // fault is applied just before the save, code is the expected result, and stored is what slots
    // 1 and 2 must hold afterwards.
    struct Case {
        const char* name;
        std::function<void()> fault;
        const char* code;
        StoredNetwork stored;
    };
    const Case cases[] = {
        {"name refused", [&] { model->fault_reject_next(1); }, "ERR_WIFI_DATA_SAVE", {"Biuro", "stare-haslo"}},
        {"name unanswered", [&] { model->fault_silence_next(2); }, "ERR_NO_RESPONSE", {"Biuro", "stare-haslo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The slots are reset on each pass so that every case starts from the same stored network.
        model->set_slot(1, "Biuro");
        model->set_slot(2, "stare-haslo");
        c.fault();
        EXPECT_EQ(save_wifi_network_usb(t(), "Hala", "nowe-haslo"), c.code);
        // In both cases the old name and password remain, so the password is not written after a
        // failed name write.
        EXPECT_EQ((StoredNetwork{model->slot(1), model->slot(2)}), c.stored);
    }
}

TEST_F(CdcSim, WifiScanStatusStoredNetworkAndReset) {
    model->set_networks({{"Slaba", -80}, {"Biuro", -40}, {"Srednia", -60}, {"Biuro", -30}, {"", -10}});
    // The empty name is dropped, the two same-name entries become one at -40, and the rest are
    // ordered strongest first, so the -80 entry ends last.
    auto list = scan_wifi_networks_usb(t());
    ASSERT_TRUE(list.ok()) << list.error();
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0], (WifiNetwork{"Biuro", -40}));
    EXPECT_EQ((*list)[2].name, "Slaba");

    model->set_wifi(true, "Biuro");
    EXPECT_EQ(wifi_status(t()), (UsbWifiStatus{true, "Biuro"}));
    EXPECT_EQ(save_wifi_network_usb(t(), "Biuro", "tajne-haslo"), "OK_WIFI_DATA_SAVED");
    EXPECT_EQ(read_wifi_data_usb(t()), (StoredNetwork{"Biuro", "tajne-haslo"}));
    model->set_slot(3, "pin");
    EXPECT_TRUE(wifi_reset_usb(t()));
    // Clearing the device password empties slot 3, and the stored network then reads back as two
    // empty strings.
    clear_device_password_usb(t());
    EXPECT_EQ(model->slot(3), "");
    EXPECT_FALSE(read_wifi_data_usb(t()) != (StoredNetwork{"", ""}));
}
