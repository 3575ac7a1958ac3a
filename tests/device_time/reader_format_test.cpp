/*
 * Tests ReaderFormatService. It finds the reader's configuration HID interface, queries its status
 * and, if the format is wrong, asks for consent, writes the configuration and verifies it with
 * another query. The fixture shares a ReaderState with the service and passes a fake HID, a sleep
 * that advances a test clock, a consent callback and a recorder of mode calls. Each test can then
 * check the status, the frames sent, the sleeps and the mode sequence. The exact query and write
 * frames and the settings button's id handling are also checked.
 */
#include <gtest/gtest.h>

#include "device/time/reader_format.h"
#include "test_support.h"

namespace vurnal::device {
namespace {

using namespace std::chrono;

// The reader's configuration interface: answers status queries with its
// current format and takes the configuration write when told to.
struct FakeReaderHid : ReaderHid {
    // present decides whether the second interface is listed; write_takes decides whether a
    // configuration write changes the format.
    bool present = true;
    bool write_takes = true;
    uint8_t format = 0x01;
    std::vector<ReaderReport> sent;
    int enumerations = 0;

    // Every feature report sent is copied and recorded. A report with 0x0E at offset 6, as in the
    // write frame, sets the format to 0x00 when write_takes allows it. Reads of report 1 return
    // flags 0x07 at offset 13 and the current format at offset 17.
    struct Dev : ReaderHidDevice {
        FakeReaderHid& hid;
        explicit Dev(FakeReaderHid& h) : hid(h) {}
        bool send_feature_report(std::span<const uint8_t> r) override {
            ReaderReport copy{};
            std::copy(r.begin(), r.end(), copy.begin());
            hid.sent.push_back(copy);
            if (r[6] == 0x0E && hid.write_takes) hid.format = 0x00;
            return true;
        }
        bool get_feature_report(std::span<uint8_t> b) override {
            if (b[0] == 0x01) {
                b[13] = 0x07;
                b[17] = hid.format;
            }
            return true;
        }
    };

    // Lists interface 0 always and interface 1 only when present; only /dev/hidraw4 opens, so the
    // service must pick interface 1.
    Result<std::vector<HidInterfaceInfo>> enumerate() override {
        ++enumerations;
        std::vector<HidInterfaceInfo> list{{0xFFFF, 0x0035, 0, "/dev/hidraw3"}};
        if (present) list.push_back({0xFFFF, 0x0035, 1, "/dev/hidraw4"});
        return list;
    }
    Result<std::unique_ptr<ReaderHidDevice>> open(const std::string& path) override {
        if (path != "/dev/hidraw4") return Error{"no such device"};
        return std::unique_ptr<ReaderHidDevice>(std::make_unique<Dev>(*this));
    }
};

class FormatTest : public ::testing::Test {
protected:
    // Marks handle 5, the one the tests pass to rfid_check_reader_format, as the tracked and
    // accepted reader.
    FormatTest() {
        state->tracked = true;
        state->handle = 5;
        state->accepted = true;
    }
    // Sleeps are recorded and advance the test clock, so waits cost no real time. The consent
    // callback counts questions and runs on_ask first, which lets a test change the state
    // mid-question. The mode callback records each bool the service passes.
    ReaderFormatService service() {
        return ReaderFormatService(
            state, ReaderUi{}, hid,
            [this](milliseconds d) {
                sleeps.push_back(d);
                clock->advance(d);
            },
            [this] {
                ++asked;
                if (on_ask) on_ask();
                return consent;
            },
            [this](bool full) { modes.push_back(full); }, clock);
    }
    ReaderStatus status() { return state->status; }

    std::shared_ptr<ReaderState> state = std::make_shared<ReaderState>();
    std::shared_ptr<FakeReaderHid> hid = std::make_shared<FakeReaderHid>();
    std::shared_ptr<TestMonotonicClock> clock = std::make_shared<TestMonotonicClock>();
    std::vector<milliseconds> sleeps;
    std::vector<bool> modes;
    int asked = 0;
    bool consent = true;
    std::function<void()> on_ask;
};

// Compares the leading bytes of each frame with fixed dumps and requires the write frame to be
// zero from byte 21 to its end.
TEST(ReaderReports, FramesAreSentAsListed) {
    const auto q = reader_status_query();
    EXPECT_EQ(hex_dump(std::span<const uint8_t>(q).first(16)), "01 00 00 00 00 00 06 00 aa 00 01 83 82 bb 00 00");
    const auto w = reader_config_write();
    EXPECT_EQ(hex_dump(std::span<const uint8_t>(w).first(22)),
              "01 00 00 00 00 00 0e 00 aa 00 09 82 07 00 00 00 00 01 00 8d bb 00");
    EXPECT_TRUE(std::all_of(w.begin() + 21, w.end(), [](uint8_t b) { return b == 0; }));
}

// With the format already 0x00, one status query suffices: no consent is asked, the mode is set
// once to true, the path is recorded and the sleeps are 1 s then 200 ms.
TEST_F(FormatTest, CorrectFormatIsHeardAtOnceWithoutAWrite) {
    hid->format = 0x00;
    service().rfid_check_reader_format(5);
    EXPECT_EQ(status(), ReaderStatus::FormatOk);
    EXPECT_EQ(modes, std::vector<bool>{true});
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(hid->sent.size(), 1u);
    EXPECT_EQ(hid->sent[0], reader_status_query());
    EXPECT_EQ(state->path, "/dev/hidraw4");
    EXPECT_EQ(sleeps, (std::vector<milliseconds>{seconds(1), milliseconds(200)}));
}

// Without interface 1 the service enumerates every 400 ms until more than five seconds have
// passed. It then reports ConnectFailed, sets the mode to false and marks the tile.
TEST_F(FormatTest, MissingInterfaceFailsAfterFiveSeconds) {
    hid->present = false;
    service().rfid_check_reader_format(5);
    EXPECT_EQ(status(), ReaderStatus::ConnectFailed);
    EXPECT_EQ(modes, std::vector<bool>{false});
    EXPECT_TRUE(reader_tile_of(*state)->connect_failed);
    EXPECT_EQ(hid->enumerations, 14);  // 0, 0.4, ... 5.2 s
    EXPECT_TRUE(std::all_of(sleeps.begin(), sleeps.end(), [](auto d) { return d == milliseconds(400); }));
}

// Format 0x01 sets the mode to false and asks once. The configuration is written, and after the
// verifying query reads 0x00, the mode is set to true and the status to FormatOk.
TEST_F(FormatTest, WrongFormatIsRewrittenWithConsent) {
    service().rfid_check_reader_format(5);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(status(), ReaderStatus::FormatOk);
    EXPECT_TRUE(state->accepted);
    EXPECT_EQ(modes, (std::vector<bool>{false, true}));
    ASSERT_EQ(hid->sent.size(), 3u);  // query, configuration, verifying query
    EXPECT_EQ(hid->sent[1], reader_config_write());
}

// If the format is still 0x01 after the write, the status is FormatWrong and the reader loses
// acceptance. Both mode calls are false, and a warning and an error are logged.
TEST_F(FormatTest, WriteThatDoesNotTakeLeavesTheReaderIgnored) {
    hid->write_takes = false;
    test::LogCapture cap("keyboard_rfid");
    service().rfid_check_reader_format(5);
    EXPECT_EQ(status(), ReaderStatus::FormatWrong);
    EXPECT_FALSE(state->accepted);
    EXPECT_EQ(modes, (std::vector<bool>{false, false}));
    EXPECT_TRUE(cap.contains("warning|[keyboard_rfid] Po zapisie konfiguracji status wciąż niepoprawny: flags=0x07 "
                             "(oczekiwano 0x07), format=0x01 (oczekiwano 0x00)"));
    EXPECT_TRUE(cap.contains("error|[keyboard_rfid] Zapis nowej konfiguracji nieudany albo nie potwierdzony."));
}

// Declining leaves only the first query sent and marks the tile as declined.
TEST_F(FormatTest, DeclinedConsentIgnoresTheReader) {
    consent = false;
    service().rfid_check_reader_format(5);
    EXPECT_EQ(status(), ReaderStatus::FormatWrong);
    EXPECT_FALSE(state->accepted);
    EXPECT_EQ(hid->sent.size(), 1u);
    EXPECT_TRUE(reader_tile_of(*state)->declined);
}

// When the handle changes while consent is asked, the service leaves the new reader's state
// exactly as the callback set it.
TEST_F(FormatTest, ReaderUnpluggedWhileAskingKeepsTheNewStateUntouched) {
    on_ask = [this] {
        state->tracked = true;
        state->handle = 6;  // replaced by another reader
        state->accepted = true;
        state->status = ReaderStatus::Connecting;
    };
    service().rfid_check_reader_format(5);
    EXPECT_EQ(state->handle, 6);
    EXPECT_EQ(status(), ReaderStatus::Connecting);
    EXPECT_TRUE(state->accepted);
}

// Before a path is known the button does nothing. Ids "6", "abc", "", "5x" and "-" do not select
// handle 5 and are ignored. "+5" is taken as 5 and runs the consent and write sequence, ending in
// FormatOk.
TEST_F(FormatTest, SettingsButtonOnlyForTheTrackedReaderWithAKnownPath) {
    auto s = service();
    s.rfid_reconfigure_button("5");  // path not known yet
    state->path = "/dev/hidraw4";
    for (const char* id : {"6", "abc", "", "5x", "-"}) s.rfid_reconfigure_button(id);
    EXPECT_EQ(asked, 0);
    state->status = ReaderStatus::FormatWrong;
    state->accepted = false;
    s.rfid_reconfigure_button("+5");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(status(), ReaderStatus::FormatOk);
    EXPECT_TRUE(state->accepted);
}

}  // namespace
}  // namespace vurnal::device
