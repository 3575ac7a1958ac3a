// Results of the USB workers, the clock services and the desk reader, posted
// as a worker does, applied to the UI globals and the window.
#include "handlers/clock_sinks.h"
#include "device/ui_post.h"
#include "list_models.h"
#include "panel_states.h"
#include "reader_consent.h"
#include "tags_workers_state.h"
#include "test_support.h"
#include "handlers/usb_sink.h"

#include <gtest/gtest.h>

using namespace vurnal;
using namespace vurnal::handlers;
using namespace vurnal::handlers::testing;

namespace {

// The fixture exercises the USB sink both ways: directly on the test thread, or through
// from_worker, which goes through a UsbPoster the way a worker does. Either way, the results are
// checked on w's globals, rows and recorded root calls.
class Sinks : public ::testing::Test {
protected:
    Window w;
    // Members initialise in declaration order, so w.model already exists when the sink is built
    // from it.
    std::shared_ptr<GlobalsUsbSink> sink = std::make_shared<GlobalsUsbSink>(w.model);

    // Posts from another thread, as the workers do, and runs the closures.
    void from_worker(std::function<void(const device::UsbPoster&)> body) {
        device::UsbPoster poster(UiHandle(&w.root), sink);
        // The join ensures every post has been handed over before processEvents runs. It also
        // keeps body and poster, which are captured by reference, alive for the thread's whole
        // run.
        std::thread([&] { body(poster); }).join();
        // The posted closures run here, on the test thread. Without this call the assertions would
        // see none of the results.
        QCoreApplication::processEvents();
    }
};

// The block is zero-initialised, and the five card bytes go to offsets 11 to 15. For example,
// {0x0A, ...} puts 0x0A at index 11. An empty array leaves the whole block zero, which the sink
// treats as no card.
device::IdentityBlock block_with_card(std::array<uint8_t, 5> card) {
    device::IdentityBlock b{};
    std::copy(card.begin(), card.end(), b.begin() + 11);
    return b;
}

}  // namespace

// One worker run mixes results. Firmware info for BB, which has no row, waits in the pending
// queue, while AA's info lands on its row. The CDC rows are counted among the serial devices.
TEST_F(Sinks, WorkerResultsReachRowsFirmwareQueueAndCardPopup) {
    w.devices().replace_all({make_row("AA:00:00:00:00:01", 2, false)});
    from_worker([](const device::UsbPoster& p) {
        p.post([](device::UsbUiSink& s) { s.post_connection_flags({"AA:00:00:00:00:01"}, {}); });
        p.post([](device::UsbUiSink& s) { s.update_firmware_info("AA:00:00:00:00:01", 13, "1.0.13"); });
        p.post([](device::UsbUiSink& s) { s.update_firmware_info("BB:00:00:00:00:02", 14, "1.0.14"); });
        p.post([](device::UsbUiSink& s) { s.post_cdc_pending_rows({make_row("/dev/ttyACM0", 2, false)}); });
        p.post([](device::UsbUiSink& s) { s.post_event_progress(12, 3); });
        p.post([](device::UsbUiSink& s) {
            s.post_card_block("AA:00:00:00:00:01", block_with_card({0x0A, 0x1B, 0x2C, 0x3D, 0x4E}));
        });
        p.post([](device::UsbUiSink& s) { s.post_card_block("AA:00:00:00:00:01", block_with_card({})); });
    });

    const auto& row = w.row("AA:00:00:00:00:01");
    EXPECT_TRUE(row.usb_connected);
    EXPECT_GT(row.order_number, 0);
    EXPECT_EQ(row.current_version_str, "1.0.13");
    EXPECT_TRUE(row.update_confirmed);
    EXPECT_EQ(w.root.connected_device_count, 1);
    // This is an ASSERT and not an EXPECT, because the lines after it index pending()[0].
    ASSERT_EQ(w.model->pending().size(), 1u);
    EXPECT_EQ(w.model->pending()[0].first, "BB:00:00:00:00:02");
    EXPECT_EQ(w.model->pending()[0].second.current_version_str, "1.0.14");
    EXPECT_EQ(w.state().serial_devices()->count(), 1);
    EXPECT_EQ(w.root.fetched_event_count, 12);
    EXPECT_EQ(w.root.invalid_event_count, 3);
    // Only the non-zero card opens the popup, named after the recorder.
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"new_tag:0A1B2C3D4E,M563W (MAC:AA:00:00:00:00:01)"}));
}

// C is connected with order 5. Because it appears in the disconnected list, its flag is cleared.
// The id "unknown" has no row and is skipped, so the connected count is 2. A and B get consecutive
// numbers in list order, and the table reorders to put B first and C last.
TEST_F(Sinks, ConnectionFlagsNumberNewConnectionsAndSortConnectedFirst) {
    w.devices().replace_all({make_row("A", 2, false), make_row("B", 2, false), make_row("C", 2, true, 563, 5)});
    sink->post_connection_flags({"A", "B", "unknown"}, {"C"});
    const int32_t a = w.row("A").order_number;
    EXPECT_EQ(w.row("B").order_number, a + 1);
    EXPECT_FALSE(w.row("C").usb_connected);
    EXPECT_EQ(w.devices().rows()[0].id, "B");
    EXPECT_EQ(w.devices().rows()[2].id, "C");
    EXPECT_EQ(w.root.connected_device_count, 2);

    sink->post_connection_flags({"A"}, {});  // already connected: keeps its number
    EXPECT_EQ(w.row("A").order_number, a);
}

// OTA progress for a MAC without a row is queued with its writing state. merge_pending_into_rows
// moves it onto the row once the row exists. After retire_row_key, progress under the old key
// neither changes the row nor queues again.
TEST_F(Sinks, FirmwareChangesQueueUntilTheRowArrivesAndSkipRetiredKeys) {
    sink->post_ota_started("M");
    sink->post_ota_progress("M", 40);
    ASSERT_EQ(w.model->pending().size(), 1u);
    EXPECT_TRUE(w.model->pending()[0].second.writing);
    EXPECT_EQ(w.model->pending()[0].second.write_progress, 40);

    w.devices().replace_all({make_row("M", 2, true)});
    w.model->merge_pending_into_rows();
    EXPECT_TRUE(w.model->pending().empty());
    EXPECT_EQ(w.row("M").write_progress, 40);
    EXPECT_TRUE(w.globals.device_panel()->connected_flag_b());  // an update is running

    w.model->retire_row_key("M", "N");
    sink->post_ota_progress("M", 90);
    EXPECT_EQ(w.row("M").write_progress, 40);
    EXPECT_TRUE(w.model->pending().empty());

    // A failure still reaches the window for a retired key.
    sink->post_ota_not_confirmed("M");
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"ota_failed:M"}));
}

// A failure clears writing and stores the message on the row. It also turns the panel's flag off,
// because no update is running any more.
TEST_F(Sinks, FailedUpdateEndsTheWritingStateWithItsText) {
    w.devices().replace_all({make_row("M", 2, true)});
    sink->post_ota_started("M");
    sink->post_ota_failed("M", "Blad podczas aktualizacji: Pusty plik firmware");
    EXPECT_FALSE(w.row("M").writing);
    EXPECT_EQ(w.row("M").firmware_update_text, "Blad podczas aktualizacji: Pusty plik firmware");
    EXPECT_FALSE(w.globals.device_panel()->connected_flag_b());
}

// Each result bumps the sequence, so three posts give 3, and the code and alias reflect the latest
// post. confirm_alias is emitted only for saved results, so it fires twice.
TEST_F(Sinks, AliasResultsCountEveryResultAndConfirmOnlySavedOnes) {
    std::vector<std::string> confirmed;
    QObject::connect(&w.state(), &globals::DeviceState::confirm_alias,
                     [&](const QString& m, const QString& a) { confirmed.push_back((m + "," + a).toStdString()); });
    sink->post_alias_result("M", "Brama", false);
    EXPECT_EQ(w.state().alias_result_code(), "ERR_ALIAS");
    EXPECT_EQ(w.state().alias_result_alias(), "Brama");
    sink->post_alias_result("M", "Brama", true);
    sink->post_alias_result("M", "Brama", true);
    EXPECT_EQ(w.state().alias_result_seq(), 3);
    EXPECT_EQ(w.state().alias_result_code(), "OK_ALIAS");
    EXPECT_EQ(confirmed, (std::vector<std::string>{"M,Brama", "M,Brama"}));
}

// Each status result becomes one recorded popup call, in the order posted. The time-sync device
// text "nobody" matches no row and comes through as-is.
TEST_F(Sinks, StatusCodesOpenTheirPopups) {
    sink->post_erase_result(true);
    sink->post_erase_result(false);
    sink->post_wifi_reset_result(false);
    sink->post_time_sync_status("nobody", "ERR_TIME_SYNC_DST_BLOCKED");
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"erase:OK_ERASE_FLASH", "erase:ERR_ERASE_FLASH",
                                                       "wifi:ERR_WIFI_RESET",
                                                       "time_sync:ERR_TIME_SYNC_DST_BLOCKED,nobody"}));
}

// Events fill the new-tag rows. field_4 holds the last UsbEvent field. An empty post empties the
// rows again.
TEST_F(Sinks, FetchedEventsWaitInTheNewTagRowsUntilTheWindowRegistersThem) {
    sink->post_events({device::UsbEvent{"2025-03-14T08:15:30Z", "Start", "RFID", "1234567800"}});
    const auto* rows = w.globals.new_tag_state()->new_tag_rows();
    ASSERT_EQ(rows->count(), 1);
    EXPECT_EQ(rows->get(0).value("field_4").toString(), "1234567800");
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"events_ready"}));
    sink->post_events({});
    EXPECT_EQ(rows->count(), 0);
}

// A scan for any MAC other than the one the Wi-Fi state is set to is ignored entirely. A nullopt
// network list with an error text marks the scan as failed.
TEST_F(Sinks, WifiScanForAnotherRecorderIsDropped) {
    w.state().set_wifi_device_mac("A");
    sink->post_wifi_scan("B", std::vector<device::WifiNetwork>{{"Obca", -40}}, {}, device::UsbWifiStatus{true, "X"});
    EXPECT_EQ(w.state().wifi_networks()->count(), 0);
    EXPECT_FALSE(w.state().wifi_connected());
    sink->post_wifi_scan("A", std::vector<device::WifiNetwork>{}, {}, device::UsbWifiStatus{true, "Biuro"});
    EXPECT_TRUE(w.state().wifi_scan_done());
    EXPECT_FALSE(w.state().wifi_scan_failed());
    EXPECT_EQ(w.state().wifi_connected_ssid(), "Biuro");
    sink->post_wifi_scan("A", std::nullopt, "timeout", std::nullopt);
    EXPECT_TRUE(w.state().wifi_scan_failed());
}

// The two tables hold the card in different orders. The expected selection, 1, is its index in
// tag_rows, not in all_tag_rows. A card found in neither table opens the popup with empty device
// text.
TEST_F(Sinks, KnownCardIsSelectedInsteadOfOffered) {
    auto* tags = w.globals.tags_state();
    tags->all_tag_rows()->replace({{"0A1B2C3D4E", "Nowak Jan", false}, {"1111111111", "", false}});
    tags->tag_rows()->replace({{"1111111111", "", false}, {"0A1B2C3D4E", "Nowak Jan", false}});
    GlobalsReaderSink reader(w.model);
    reader.handle_card_read("0A1B2C3D4E");
    EXPECT_TRUE(w.root.calls.empty());
    EXPECT_EQ(tags->selected_tag_row(), 1);
    reader.handle_card_read("2222222222");
    EXPECT_EQ(w.root.calls, (std::vector<std::string>{"new_tag:2222222222,"}));
}

// A tile adds one desk-reader row, and nullopt removes it. For consent, the request bumps
// request_seq, and answer(true) travels back through the channel's sender. The receive is bounded
// at 10 s, so a lost answer fails the test instead of hanging it.
TEST_F(Sinks, DeskReaderTileAndConsentRoundTrip) {
    GlobalsReaderSink reader(w.model);
    reader.apply_reader_tile(device::ReaderTile{"r1", "Czytnik", true, false, false, false});
    ASSERT_EQ(w.state().desk_readers()->count(), 1);
    EXPECT_EQ(w.state().desk_readers()->get(0).value("name").toString(), "Czytnik");
    reader.apply_reader_tile(std::nullopt);
    EXPECT_EQ(w.state().desk_readers()->count(), 0);

    auto [tx, rx] = make_channel<bool>();
    reader.request_reader_consent(std::make_shared<device::ReaderConsentAnswer>(std::move(tx)));
    EXPECT_EQ(w.globals.reader_consent()->request_seq(), 1);
    w.globals.reader_consent()->answer(true);
    auto answer = rx.recv_for(std::chrono::seconds(10));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(*answer);
}

TEST_F(Sinks, TimeSyncResultNamesTheRecorder) {
    w.devices().replace_all({make_row("AA:00:00:00:00:01", 2, true)});
    auto rows = w.devices().rows();
    rows[0].alias = "Brama";
    w.devices().replace_all(rows);
    // This post goes through the UI handle and not a direct call, so the result only appears after
    // the event loop runs, which is why the test waits.
    device::post_time_sync_status(device::TimeSyncUi{UiHandle(&w.root), std::make_shared<GlobalsTimeSyncSink>(w.model)},
                                  "AA:00:00:00:00:01", "OK_TIME_SYNC");
    ASSERT_TRUE(wait_until([&] { return !w.root.calls.empty(); }));
    // rfind(..., 0) == 0 checks that the entry starts with the code. The device text must carry
    // the alias in parentheses.
    EXPECT_EQ(w.root.calls[0].rfind("time_sync:OK_TIME_SYNC,", 0), 0u);
    EXPECT_NE(w.root.calls[0].find("(Brama)"), std::string::npos);
}

TEST_F(Sinks, BatteryReadingAppliesOnlyToTheConnectionItWasAskedIn) {
    struct Case {
        const char* name;
        int32_t model, firmware;
        bool writing;
        uint32_t tag;
        bool ok;
        uint8_t raw;
        std::string text;
        bool low;
    };
    // The expected texts fit 2.000 V plus 5 mV per raw step, so 0 gives 2.000 V and 160 gives
    // 2.800 V. The low flag turns off between raw 160 and 161. A tag other than the row's order
    // number, firmware 11, or a running write leaves "keep" untouched.
    const Case cases[] = {
        {"weak", 563, 13, false, 7, true, 160, "2.800 V", true},
        {"good", 563, 13, false, 7, true, 161, "2.805 V", false},
        {"lowest", 572, 12, false, 7, true, 0, "2.000 V", true},
        {"no reading", 563, 13, false, 7, false, 0, "", false},
        {"old connection", 563, 13, false, 6, true, 161, "keep", false},
        {"old firmware", 563, 11, false, 7, true, 161, "keep", false},
        {"writing", 563, 13, true, 7, true, 161, "keep", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row is rebuilt for every case, so each case starts from "keep", with order 7
        // matching tag 7.
        auto row = make_row("M", 2, true, c.model, 7);
        row.firmware_number = c.firmware;
        row.writing = c.writing;
        row.battery_text = "keep";
        w.devices().replace_all({row});
        sink->post_battery_voltage("M", c.tag, c.ok, c.raw);
        EXPECT_EQ(w.row("M").battery_text, c.text);
        EXPECT_EQ(w.row("M").battery_low, c.low);
    }
}

// A result with tag 3 does not match the row's order 4, so it is dropped and busy stays set. The
// matching tag stores the text, sets csv_failed and ends busy.
TEST_F(Sinks, CsvResultLandsOnTheRowOfItsConnectionOnly) {
    auto row = make_row("M", 2, true, 563, 4);
    row.busy = true;  // the download is running
    w.devices().replace_all({row});
    sink->post_csv_result("M", 3, "Zapisano CSV: /tmp/a.csv", false);
    EXPECT_EQ(w.row("M").csv_status_text, "");
    EXPECT_TRUE(w.row("M").busy);
    sink->post_csv_result("M", 4, "Błąd odczytu CSV: timeout", true);
    EXPECT_EQ(w.row("M").csv_status_text, "Błąd odczytu CSV: timeout");
    EXPECT_TRUE(w.row("M").csv_failed);
    EXPECT_FALSE(w.row("M").busy);
}
