/*
 * Tests the helpers over the list of recorder rows. These cover display names and labels, lookup
 * of a row's transport and model, the MACs collected for discovery and the sort order. They also
 * cover the firmware flags, reset and details panel, and selecting a tag and its worker from a
 * card.
 */
#include "device_rows.h"

#include <gtest/gtest.h>

using namespace vurnal::app;

namespace {

// Builds a row whose id is the given MAC, with the connection stored in usb_link_kind; every other
// field keeps its default.
DeviceInfo row(std::string mac, int32_t model, int32_t connection, int32_t hw_code = 0, std::string alias = {}) {
    DeviceInfo d;
    d.id = std::move(mac);
    d.model_code = model;
    d.usb_link_kind = connection;
    d.hw_code = hw_code;
    d.alias = std::move(alias);
    return d;
}

}  // namespace

TEST(DeviceNames, ModelNameByVariant) {
    struct Case {
        int32_t model, variant;
        const char* name;
    };
    // A model the helper does not know is named from 562. Variant 1 adds no suffix, 2 adds "W" and
    // 3 adds "WiFi". Variant 0 with an unknown model gives the generic name.
    const Case cases[] = {{562, 1, "M562"}, {563, 2, "M563W"}, {572, 3, "M572WiFi"}, {572, 5, "M572W"},
                          {999, 1, "M562"}, {999, 2, "M562W"}, {999, 3, "M562WiFi"}, {999, 0, "Rejestrator"}};
    for (const auto& c : cases) EXPECT_EQ(model_display_name(c.model, c.variant), c.name) << c.model << "/" << c.variant;
}

TEST(DeviceNames, LabelFromTheRowOfTheMac) {
    // An id that is not a MAC is returned as it is. Label cases: a 563 row with hw_code 6 on
    // connection 2 gets the "WiFi" name while the 562 row with the same code gets "W". An alias
    // replaces the MAC in brackets. A negative hw_code falls back to the plain connection name.
    const std::vector<DeviceInfo> rows = {
        row("diskmode:/media/x", 562, 1),
        row("A4:CF:12:0B:3E:01", 563, 2, 6),
        row("A4:CF:12:0B:3E:02", 562, 2, 6),
        row("M562W", 562, 2),
        row("A4:CF:12:0B:3E:03", 572, 3, 0, "Hala"),
        row("A4:CF:12:0B:3E:04", 562, 2, -3),
    };
    EXPECT_EQ(device_label_for_mac(rows, "diskmode:/media/x"), "diskmode:/media/x");
    EXPECT_EQ(device_label_for_mac(rows, "A4:CF:12:0B:3E:01"), "M563WiFi (MAC:A4:CF:12:0B:3E:01)");
    EXPECT_EQ(device_label_for_mac(rows, "A4:CF:12:0B:3E:02"), "M562W (MAC:A4:CF:12:0B:3E:02)");
    EXPECT_EQ(device_label_for_mac(rows, "M562W"), "M562W (MAC: nieznany)");
    EXPECT_EQ(device_label_for_mac(rows, "A4:CF:12:0B:3E:03"), "M572WiFi (Hala)");
    EXPECT_EQ(device_label_for_mac(rows, "A4:CF:12:0B:3E:04"), "M562W (MAC:A4:CF:12:0B:3E:04)");
    EXPECT_EQ(device_label_for_mac(rows, "unknown"), "unknown");
}

TEST(DeviceLookup, TransportModelAndAddress) {
    // device_row_by_mac answers only from rows with usb_connected set: BB is skipped at index 1
    // and found at index 3, and CC, never connected, gives nullopt. device_model_for_mac still
    // finds CC and falls back to the given default only for an absent MAC.
    std::vector<DeviceInfo> rows = {row("AA", 563, 1), row("BB", 563, 2), row("CC", 572, 3), row("BB", 562, 1)};
    rows[0].usb_connected = true;
    rows[3].usb_connected = true;
    EXPECT_EQ(device_row_by_mac(rows, "AA"), std::optional<int32_t>(1));
    EXPECT_EQ(device_row_by_mac(rows, "BB"), std::optional<int32_t>(1));  // the first row with a USB link
    EXPECT_EQ(device_row_by_mac(rows, "CC"), std::nullopt);
    EXPECT_EQ(device_model_for_mac(rows, "CC", 562), 572);
    EXPECT_EQ(device_model_for_mac(rows, "DD", 563), 563);
}

TEST(DeviceLookup, DiscoveryMacsAreLowerCaseTwelveDigitsOnce) {
    // Colons are stripped and letters lowered, the two spellings of one MAC give a single entry,
    // and ids that are not MACs are skipped; first-seen order is kept.
    const std::vector<DeviceInfo> rows = {row("A4:CF:12:0B:3E:01", 0, 2), row("a4:cf:12:0b:3e:01", 0, 3),
                                          row("diskmode:1", 0, 1), row("M562W", 0, 2), row("00:11:22:33:44:55", 0, 3)};
    EXPECT_EQ(collect_device_macs(rows), (std::vector<std::string>{"a4cf120b3e01", "001122334455"}));
}

TEST(DeviceOrder, ConnectedNewestFirstThenTheRestInLoadOrder) {
    // Rows that are connected over USB or online on the network come first by order_number,
    // highest first (5, then 2). The rest keep their load order. The returned 2 matches the two
    // connected rows.
    std::vector<DeviceInfo> rows = {row("idle1", 0, 2), row("seq2", 0, 2), row("idle2", 0, 2), row("seq5", 0, 3)};
    rows[1].usb_connected = true;
    rows[1].order_number = 2;
    rows[3].network_online = true;
    rows[3].order_number = 5;
    EXPECT_EQ(sort_device_rows(rows), 2);
    std::vector<std::string> order;
    for (const auto& r : rows) order.push_back(r.id);
    EXPECT_EQ(order, (std::vector<std::string>{"seq5", "seq2", "idle1", "idle2"}));
}

TEST(DeviceFirmware, FlagsCountConnectedRowsOnly) {
    // Flags on rows with no connection count for nothing. Once A is connected its check sets the
    // first flag. update_confirmed then clears that flag even though checking_update is still set,
    // and B's write counts as soon as it is online.
    std::vector<DeviceInfo> rows = {row("A", 562, 2), row("B", 562, 2)};
    rows[0].checking_update = true;
    rows[1].writing = true;
    EXPECT_EQ(device_flags(rows), (DeviceFlags{false, false}));
    rows[0].usb_connected = true;
    EXPECT_EQ(device_flags(rows), (DeviceFlags{true, false}));
    rows[0].update_confirmed = true;
    rows[1].network_online = true;
    EXPECT_EQ(device_flags(rows), (DeviceFlags{false, true}));
}

TEST(DeviceFirmware, ResetBeforeAnUploadKeepsTheDownloadStageACheckClearsIt) {
    // The Upload reset clears only the write stage and the status text. The Check reset also
    // clears download_progress and downloading.
    DeviceInfo r = row("A", 562, 2);
    r.current_version_str = "1.0.7";
    r.write_progress = 40;
    r.download_progress = 100;
    r.downloading = true;
    r.writing = true;
    r.update_confirmed = true;
    r.firmware_update_text = "błąd";
    reset_firmware_state(r, FirmwareReset::Upload);
    EXPECT_EQ(r.write_progress, 0);
    EXPECT_FALSE(r.writing);
    EXPECT_FALSE(r.update_confirmed);
    EXPECT_EQ(r.firmware_update_text, "");
    EXPECT_EQ(r.download_progress, 100);  // the upload form keeps the download stage
    EXPECT_EQ(r.current_version_str, "1.0.7");
    reset_firmware_state(r, FirmwareReset::Check);
    EXPECT_EQ(r.download_progress, 0);
    EXPECT_FALSE(r.downloading);
}

TEST(DeviceFirmware, PanelShowsOnlyItsOwnRecorder) {
    // The panel is filled only when panel_mac names the row asked for. The progress values are
    // copied at once, but the version is copied only after update_confirmed is set.
    std::vector<DeviceInfo> rows = {row("A", 562, 2)};
    rows[0].download_progress = 100;
    rows[0].write_progress = 50;
    rows[0].current_version_str = "1.0.9";
    FirmwarePanel panel;
    panel.panel_mac = "B";
    show_device_details(rows, "A", panel);
    EXPECT_EQ(panel.write_progress, 0);
    panel.panel_mac = "A";
    show_device_details(rows, "A", panel);
    EXPECT_EQ(panel.download_progress, 100);
    EXPECT_EQ(panel.write_progress, 50);
    EXPECT_EQ(panel.current_version_str, "");  // version not known yet
    rows[0].update_confirmed = true;
    show_device_details(rows, "A", panel);
    EXPECT_EQ(panel.current_version_str, "1.0.9");
}

TEST(TagSelection, KnownCardSelectsItsRowAndWorker) {
    // The tag row is the card's position in the filtered list, not in the full list, and the
    // worker row is the position of its name in workers. A card hidden by the filter resets both
    // to -1. A whitespace-only worker name leaves the worker row as it was (7). Only the card
    // found in neither list returns true.
    const std::vector<TagRow> all = {{"0A", "Jan Nowak"}, {"0B", "  "}, {"0C", "Ewa Lis"}};
    const std::vector<TagRow> shown = {{"0B", "  "}, {"0A", "Jan Nowak"}};
    const std::vector<std::string> workers = {"Ewa Lis", "Jan Nowak"};
    ListSelection sel;
    EXPECT_FALSE(find_text_index(all, shown, workers, "0A", sel));
    EXPECT_EQ(sel.current_tag_row, 1);
    EXPECT_EQ(sel.current_worker_row, 1);

    sel = {};
    EXPECT_FALSE(find_text_index(all, shown, workers, "0C", sel));  // hidden by the filter
    EXPECT_EQ(sel.current_tag_row, -1);
    EXPECT_EQ(sel.current_worker_row, -1);

    sel = {-1, 7};
    EXPECT_FALSE(find_text_index(all, shown, workers, "0B", sel));  // blank worker text
    EXPECT_EQ(sel.current_tag_row, 0);
    EXPECT_EQ(sel.current_worker_row, 7);

    EXPECT_TRUE(find_text_index(all, shown, workers, "FF", sel));
}
