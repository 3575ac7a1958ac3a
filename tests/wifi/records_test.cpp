// Strict reading of recorder replies and the text functions of the client.
#include "wifi/events.h"
#include "wifi/network_setup.h"
#include "wifi/recorder_api.h"
#include "wifi/records.h"

#include <gtest/gtest.h>

#include <string>

namespace vurnal::wifi {
namespace {

// One row of a table-driven read test: a label for failure messages, a reply body and the expected
// outcome.
struct ReadCase {
    const char* name;
    const char* body;
    const char* error;  // nullptr: reads; else a part of the error text
};

// The ASSERT inside returns only from this helper, so on a failure the calling loop still goes on
// to the next case.
template <class T>
void expect_reads(const ReadCase& c) {
    auto r = read_record<T>(c.body);
    if (c.error == nullptr) {
        // The error text is streamed only when the read failed, so a passing case never touches
        // error().
        EXPECT_TRUE(r.ok()) << c.name << ": " << (r ? "" : r.error().text);
    } else {
        ASSERT_FALSE(r.ok()) << c.name;
        // Only a substring of the error text must appear, so a row can name the offending field
        // without fixing the whole message.
        EXPECT_NE(r.error().text.find(c.error), std::string::npos) << c.name << ": " << r.error().text;
    }
}

TEST(RecorderRecords, SystemInfoRules) {
    // A missing field is named in order, so an empty object reports hw_version. Values must be
    // whole, non-negative and fit the field: 256 and -1 give invalid value, while 1.0, "7" and
    // null give invalid type. Unknown keys are skipped even with nested values.
    const ReadCase cases[] = {
        {"minimal", R"({"hw_version":7,"sw_version":13})", nullptr},
        {"unknown keys skipped", R"({"hw_version":7,"sw_version":13,"extra":[1,{"a":null}]})", nullptr},
        {"missing sw", R"({"hw_version":7})", "missing field `sw_version`"},
        {"both missing names the first", R"({})", "missing field `hw_version`"},
        {"duplicate", R"({"hw_version":7,"sw_version":1,"hw_version":8})", "duplicate field `hw_version`"},
        {"out of range", R"({"hw_version":256,"sw_version":1})", "invalid value"},
        {"negative", R"({"hw_version":-1,"sw_version":1})", "invalid value"},
        {"fraction", R"({"hw_version":1.0,"sw_version":1})", "invalid type"},
        {"string", R"({"hw_version":"7","sw_version":1})", "invalid type"},
        {"null required", R"({"hw_version":null,"sw_version":1})", "invalid type"},
        {"trailing characters", R"({"hw_version":7,"sw_version":13} x)", ""},
        {"not an object", R"([7,13])", "invalid type"},
    };
    for (const auto& c : cases) expect_reads<SystemInfo>(c);
}

TEST(RecorderRecords, RegisterViews) {
    // An explicit null is accepted for the optional time_sync_status, but every clock field
    // through second is required.
    const ReadCase clock[] = {
        {"null optional", R"({"mac":"A1","sw_version":13,"year":25,"month":1,"day":2,"hour":3,"minute":4,"second":5,"time_sync_status":null})", nullptr},
        {"missing second", R"({"mac":"A1","sw_version":13,"year":25,"month":1,"day":2,"hour":3,"minute":4})", "missing field `second`"},
    };
    for (const auto& c : clock) expect_reads<ClockRegisters>(c);

    // The alternative keys are accepted in place of the main ones. Giving one field under both
    // names is reported as a duplicate of the main name.
    const ReadCase config[] = {
        {"alternative key", R"({"hw_version":4,"sw_version":13,"config_reserved1":5})", nullptr},
        {"main and alternative", R"({"hw_version":4,"sw_version":13,"lcd_contrast":9,"config_reserved0":9})", "duplicate field `lcd_contrast`"},
    };
    for (const auto& c : config) expect_reads<ConfigurationRegisters>(c);
    // config_reserved1 fills lcd_brightness, and the absent lcd_contrast reads as 0.
    auto alt = read_record<ConfigurationRegisters>(R"({"hw_version":4,"sw_version":13,"config_reserved1":5})");
    ASSERT_TRUE(alt.ok());
    EXPECT_EQ(alt->lcd_brightness, 5);
    EXPECT_EQ(alt->lcd_contrast, 0);

    // The strict Written record refuses a boolean. read_policy_written instead reads 1.0 as false
    // and 1 as true, and ignores unknown keys.
    expect_reads<Written>({"written true", R"({"written":true})", "invalid type"});
    auto policy = read_policy_written(R"({"written":1.0})");
    ASSERT_TRUE(policy.ok());
    EXPECT_FALSE(*policy);
    EXPECT_TRUE(*read_policy_written(R"({"written":1,"x":2})"));

    expect_reads<StatusResponse>({"no status", R"({"sync_result":1})", "missing field `status`"});
    // An empty object is a valid WifiStatusResponse, and it reads as a WifiScanResponse with no
    // networks.
    expect_reads<WifiStatusResponse>({"defaults", "{}", nullptr});
    auto scan = read_record<WifiScanResponse>("{}");
    ASSERT_TRUE(scan.ok());
    EXPECT_TRUE(scan->networks.empty());
}

TEST(RecorderRecords, EventListElements) {
    // The list mixes all three element forms: the metadata object, an event object and an event
    // written as an array.
    auto items = read_record<std::vector<AllEventsItem>>(
        R"([{"_total":2,"_start":0,"_sent":1},{"idx":0,"rfid":"00AB","year":2025,"month":1,"day":2,"hour":3,"minute":4,"second":5,"type":2},
            [253,1,"X",2025,1,2,3,4,5,9,false]])");
    ASSERT_TRUE(items.ok()) << items.error().text;
    ASSERT_EQ(items->size(), 3u);
    EXPECT_TRUE(std::holds_alternative<EventsMeta>((*items)[0]));
    // The object form omits frame and gets 254. The array form carries its frame, 253, as its
    // first element.
    EXPECT_EQ(std::get<RfidEvent>((*items)[1]).frame, 254);
    EXPECT_EQ(std::get<RfidEvent>((*items)[2]).frame, 253);

    // One element that fits no form fails the whole list. A frame of 300 or a null
    // simple_recording makes the event form fail as well.
    const ReadCase bad[] = {
        {"neither record", R"([{"foo":1}])", "data did not match any variant of untagged enum AllEventsItem"},
        {"frame out of range", R"([{"frame":300,"idx":0,"rfid":"1","year":2025,"month":1,"day":2,"hour":3,"minute":4,"second":5,"type":2}])", "untagged enum"},
        {"simple_recording null", R"([{"simple_recording":null,"idx":0,"rfid":"1","year":2025,"month":1,"day":2,"hour":3,"minute":4,"second":5,"type":2}])", "untagged enum"},
        {"not a list", R"({"_total":0})", "invalid type"},
    };
    for (const auto& c : bad) expect_reads<std::vector<AllEventsItem>>(c);
}

TEST(RecorderAddressing, HostNameAndBaseUrl) {
    // Host names lose surrounding spaces and trailing slashes. A bare name gets ".local", while a
    // name with a dot, an IPv6 colon or a scheme is kept as it is, case included.
    const std::pair<const char*, const char*> hosts[] = {
        {"A1b2C3d4E5f6", "A1b2C3d4E5f6.local"},
        {"  Rec.LOCAL/ ", "Rec.LOCAL"},
        {"192.168.0.7", "192.168.0.7"},
        {"fe80::1", "fe80::1"},
        {"http://rec.local//", "http://rec.local"},
        {"", ".local"},
    };
    for (auto [in, out] : hosts) EXPECT_EQ(wifi_host_name(in), out) << in;
    const std::pair<const char*, const char*> bases[] = {
        {"a.local", "http://a.local"},
        {"https://x:8443//", "https://x:8443"},
        {" a.local", "http:// a.local"},
        {"", "http://"},
    };
    for (auto [in, out] : bases) EXPECT_EQ(wifi_base_url(in), out) << in;
}

TEST(RecorderAddressing, ModelCodes) {
    // Hardware 4 and 6 map to 563, 7 and 8 map to 572, and every other value tried, including 0
    // and 9, maps to 562.
    const std::pair<int, uint32_t> cases[] = {{3, 562}, {4, 563}, {5, 562}, {6, 563}, {7, 572}, {8, 572}, {9, 562}, {0, 562}};
    for (auto [hw, model] : cases) EXPECT_EQ(discovery_model_code(static_cast<uint8_t>(hw)), model) << hw;
}

TEST(RecorderAddressing, IdentityAndMac) {
    RecorderAddressMap map;
    map.entries = {{"aa", "x.local"}, {"bb", "x.local"}, {"cc", "y.local"}};
    // Two MACs share x.local, and the first entry, aa, wins. An address that is not in the map
    // comes back unchanged.
    EXPECT_EQ(resolve_wifi_identity(map, "x.local"), "aa");
    EXPECT_EQ(resolve_wifi_identity(map, "z.local"), "z.local");
    EXPECT_EQ(mac_from_recorder_id("a1b2c3d4e5f6"), "a1:b2:c3:d4:e5:f6");
    // The id is cut into pairs joined by colons, and an odd leftover character becomes a short
    // last group.
    EXPECT_EQ(mac_from_recorder_id("abcde"), "ab:cd:e");
    EXPECT_EQ(mac_from_recorder_id(""), "");
    EXPECT_TRUE(same_mac("A1:B2:C3:D4:E5:F6", "a1b2c3d4e5f6"));
}

TEST(RecorderAddressing, ParseErrorTextKeepsTheBodyHead) {
    std::string body300(300, 'x');
    // The error reads "<label> JSON parse error: <detail> — body: <head>", where the head is at
    // most the first 500 characters of the body.
    auto e300 = RecorderLink::parse<SystemInfo>(body300, "systeminfo");
    ASSERT_FALSE(e300.ok());
    EXPECT_EQ(e300.error().text.rfind("systeminfo JSON parse error: ", 0), 0u);
    EXPECT_TRUE(e300.error().text.ends_with(" — body: " + body300));
    // The 2000-character body is cut to its first 500 characters, all 'y', so none of the 'z' tail
    // shows.
    std::string body2000 = std::string(500, 'y') + std::string(1500, 'z');
    auto e2000 = RecorderLink::parse<SystemInfo>(body2000, "id");
    EXPECT_TRUE(e2000.error().text.ends_with(" — body: " + std::string(500, 'y')));
    // Each card number becomes as many asterisks as it has characters, six here, and the other
    // fields stay.
    EXPECT_EQ(mask_cards(R"({"rfid":"00AB12","idx":1})"), R"({"rfid":"******","idx":1})");
}

TEST(RecorderRequestBodies, KeysAndValues) {
    DateRequest d;
    d.year = 25;
    d.month = 1;
    d.day = 2;
    d.hour = 3;
    d.minute = 4;
    d.second = 5;
    EXPECT_EQ(date_body(d), R"({"year":25,"month":1,"day":2,"hour":3,"minute":4,"second":5})");
    d.automatic = true;
    // Keys come in a fixed order, and automatic is written first, only once it is set.
    EXPECT_EQ(date_body(d), R"({"automatic":true,"year":25,"month":1,"day":2,"hour":3,"minute":4,"second":5})");
    EXPECT_EQ(wifi_data_body("Biuro", ""), R"({"ssid":"Biuro","password":""})");
    // The size is sent with version fixed at 0, and a register write wraps its single byte in a
    // data array.
    EXPECT_EQ(ota_start_body(1048576), R"({"size":1048576,"version":0})");
    EXPECT_EQ(register_write_body(27, 0), R"({"addr":27,"data":[0]})");
}

// Builds one metadata item followed by one event per idx. sent defaults to the number of events,
// and a non-negative sent overrides it so the metadata can disagree with the page.
std::vector<AllEventsItem> page(std::optional<uint32_t> next, uint32_t total, uint32_t start,
                                std::vector<uint32_t> idx, int sent = -1) {
    std::vector<AllEventsItem> items;
    items.push_back(EventsMeta{total, start, sent < 0 ? static_cast<uint32_t>(idx.size()) : static_cast<uint32_t>(sent), next});
    for (auto i : idx) items.push_back(RfidEvent{254, i, "1", 2025, 1, 2, 3, 4, 5, 1, false});
    return items;
}

TEST(EventPages, Checks) {
    struct Case {
        const char* name;
        std::vector<AllEventsItem> items;
        uint32_t start;
        const char* error;  // nullptr: good page
        uint32_t next;
        bool more;
    };
    std::vector<uint32_t> first200(200);
    for (uint32_t i = 0; i < 200; ++i) first200[i] = i;
    auto two_meta = page(std::nullopt, 5, 0, {});
    two_meta.push_back(EventsMeta{5, 0, 0, std::nullopt});
    // Without a continuation, next is the last idx plus one. first200 ends at 199, so next is 200,
    // and 200 < 450 leaves more. {10, 11} gives 12 < 50. A continuation equal to start, idx 5
    // against total 5 and next 3 not after idx 3 are each refused.
    const Case cases[] = {
        {"empty memory", page(std::nullopt, 0, 0, {}), 0, nullptr, 0, false},
        {"with next", page(200, 450, 0, first200), 0, nullptr, 200, true},
        {"next from last idx", page(std::nullopt, 450, 0, first200), 0, nullptr, 200, true},
        {"continues at 12", page(std::nullopt, 50, 10, {10, 11}), 10, nullptr, 12, true},
        {"no continuation", page(std::nullopt, 450, 200, {}), 200, "Brak wskaznika kontynuacji zdarzen WiFi", 0, false},
        {"no progress", page(200, 450, 200, {}), 200, "Brak postepu odczytu WiFi", 0, false},
        {"repeated meta", two_meta, 0, "Powtorzone metadane zdarzen WiFi", 0, false},
        {"no meta", {RfidEvent{}}, 0, "Brak metadanych zdarzen WiFi", 0, false},
        {"sent differs", page(std::nullopt, 50, 0, {0, 1}, 3), 0, "Niespojne metadane zdarzen WiFi", 0, false},
        {"start differs", page(std::nullopt, 50, 1, {1}), 0, "Niespojne metadane zdarzen WiFi", 0, false},
        {"repeated idx", page(std::nullopt, 50, 0, {5, 5}), 0, "Nieprawidlowy indeks zdarzenia WiFi", 0, false},
        {"idx beyond total", page(std::nullopt, 5, 0, {5}), 0, "Nieprawidlowy indeks zdarzenia WiFi", 0, false},
        {"next beyond total", page(60, 50, 0, {0}), 0, "Nieprawidlowy wskaznik kontynuacji WiFi", 0, false},
        {"next not after last", page(3, 50, 0, {0, 3}), 0, "Nieprawidlowy wskaznik kontynuacji WiFi", 0, false},
    };
    for (const auto& c : cases) {
        auto r = check_event_page(c.items, c.start);
        if (c.error == nullptr) {
            ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().text;
            EXPECT_EQ(r->next, c.next) << c.name;
            EXPECT_EQ(r->more, c.more) << c.name;
        } else {
            ASSERT_FALSE(r.ok()) << c.name;
            // Failure texts are compared whole, not as substrings.
            EXPECT_EQ(r.error().text, c.error) << c.name;
        }
    }
}

TEST(EventPages, Rows) {
    RfidEvent e{254, 3, "0012AB", 2025, 1, 2, 3, 4, 5, 2, false};
    // Type 2 on frame 254 gives "Stop" and "RFID", and the date becomes zero-padded ISO text
    // ending in Z.
    EXPECT_EQ(event_row(e), (FetchedEventRow{"2025-01-02T03:04:05Z", "Stop", "RFID", "0012AB"}));
    e.frame = 253;
    e.type = 9;
    EXPECT_EQ(event_row(e).record_kind, "Date");
    EXPECT_EQ(event_row(e).event_type, "NA");
    RfidEvent simple{254, 0, "1", 25, 1, 2, 3, 4, 5, 0, true};
    // The year is padded as given, so 25 becomes 0025, not 2025.
    EXPECT_EQ(event_row(simple).event_type, "NA_SIMPLE");
    EXPECT_EQ(event_row(simple).date_time, "0025-01-02T03:04:05Z");
}

TEST(WifiScan, CleanedList) {
    // The empty name is dropped and the two B entries collapse into one, leaving A then B.
    auto out = clean_scan_networks({{"B", -70}, {"", -10}, {"A", -40}, {"B", -30}});
    EXPECT_EQ(out, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(clean_scan_networks({}).empty());
}

}  // namespace
}  // namespace vurnal::wifi
