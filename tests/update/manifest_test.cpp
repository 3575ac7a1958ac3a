// Reading of the update manifest, version comparison, firmware offers and
// the names of auxiliary files.
#include "update/downloads.h"
#include "update/firmware.h"
#include "update/manifest.h"

#include <gtest/gtest.h>

#include <string>

namespace vurnal::update {
namespace {

const std::string kApp =
    R"({"version":"4.1.23","download_url":"https://u/app","checksum_sha256":"AB","file_size_bytes":10,"release_notes":"n"})";
const std::string kFw =
    R"({"version":5,"download_url":"https://u/fw","checksum_sha256":"cd","file_size_bytes":4294967297,"release_notes":"fw"})";

TEST(Manifest, ReadingRules) {
    struct Case {
        const char* name;
        std::string body;
        const char* error;  // nullptr: reads
    };
    const Case cases[] = {
        {"only app", "{\"app\":" + kApp + "}", nullptr},
        {"nulls mean none", "{\"app\":" + kApp + ",\"app_debug\":null,\"firmware\":null,\"files\":null}", nullptr},
        {"extra keys and other case", "{\"App\":1,\"app\":" + kApp + ",\"x\":{\"y\":[1,2]}}", nullptr},
        {"empty object", "{}", "missing field `app`"},
        {"other case only", "{\"App\":" + kApp + "}", "missing field `app`"},
        {"duplicate with nulls", "{\"app\":" + kApp + ",\"files\":null,\"files\":null}", "duplicate field `files`"},
        {"app null", "{\"app\":null}", "expected struct AppUpdateInfo"},
        {"app a string", "{\"app\":\"x\"}", "expected struct AppUpdateInfo"},
        {"firmware version 256", "{\"app\":" + kApp + ",\"firmware\":{\"m562w\":{\"version\":256,\"download_url\":\"u\",\"checksum_sha256\":\"c\",\"file_size_bytes\":1,\"release_notes\":\"r\"}}}", "invalid value"},
        {"firmware version string", "{\"app\":" + kApp + ",\"firmware\":{\"m562w\":{\"version\":\"5\",\"download_url\":\"u\",\"checksum_sha256\":\"c\",\"file_size_bytes\":1,\"release_notes\":\"r\"}}}", "invalid type"},
        {"broken debug entry", "{\"app\":" + kApp + ",\"firmware\":{\"m572w_debug\":{\"version\":1}}}", "missing field `download_url`"},
        {"negative size", R"({"app":{"version":"1","download_url":"u","checksum_sha256":"c","file_size_bytes":-1,"release_notes":"r"}})", "invalid value"},
        {"fractional size", R"({"app":{"version":"1","download_url":"u","checksum_sha256":"c","file_size_bytes":1.5,"release_notes":"r"}})", "invalid type"},
        {"missing first of several", R"({"app":{"download_url":"u"}})", "missing field `version`"},
        {"array form", "[" + kApp + "]", nullptr},
        {"empty array", "[]", "invalid length 0, expected struct UpdateManifest with 4 elements"},
        {"short app array", R"({"app":["1","u"]})", "invalid length 2, expected struct AppUpdateInfo with 5 elements"},
        {"trailing text", "{\"app\":" + kApp + "} x", ""},
        {"too deep", std::string(200, '[') + std::string(200, ']'), ""},
    };
    for (const auto& c : cases) {
        auto r = parse_update_manifest(c.body);
        if (c.error == nullptr) {
            EXPECT_TRUE(r.ok()) << c.name << ": " << (r ? "" : r.error().text);
        } else {
            ASSERT_FALSE(r.ok()) << c.name;
            EXPECT_NE(r.error().text.find(c.error), std::string::npos) << c.name << ": " << r.error().text;
        }
    }
    auto full = parse_update_manifest("{\"app\":" + kApp + ",\"firmware\":{\"m563w\":" + kFw +
                                      "},\"files\":[{\"rel_path\":\"lang/de.json\",\"download_url\":\"u\",\"checksum_sha256\":\"c\",\"file_size_bytes\":0}]}");
    ASSERT_TRUE(full.ok()) << full.error().text;
    EXPECT_EQ(full->firmware->m563w->file_size_bytes, 4294967297u);
    EXPECT_EQ(full->files->at(0).rel_path, "lang/de.json");
    EXPECT_FALSE(full->app_debug);
}

TEST(Manifest, VersionComparison) {
    const std::pair<const char*, bool> cases[] = {
        {"4.1.23", true}, {"4.2", true},       {"5", true},         {"4.1.22.1", true}, {"5.0-beta", true},
        {"+4.1.23", true}, {"4.1.22", false},  {"4.1.3", false},    {"4.1", false},     {"4.0.99", false},
        {"4.1.22-beta", false}, {"4.1.23-rc1", false}, {"x5.0", false}, {"release5", false}, {"", false},
    };
    for (auto [v, newer] : cases) EXPECT_EQ(is_newer_app_version(v), newer) << v;
}

TEST(Manifest, ChecksumComparison) {
    EXPECT_TRUE(checksum_matches("abcdef", "ABCdef"));
    EXPECT_FALSE(checksum_matches("abcdef", " abcdef"));
    EXPECT_FALSE(checksum_matches("abcdef", "0xabcdef"));
}

TEST(FirmwareOffer, StatusOfARecorderRow) {
    auto m = parse_update_manifest("{\"app\":" + kApp + ",\"firmware\":{\"m563w\":" + kFw +
                                   ",\"m562w_debug\":" + kFw + "}}");
    ASSERT_TRUE(m.ok());
    struct Case {
        uint32_t model;
        uint8_t reported;
        bool available;
        const char* status;
    };
    const Case cases[] = {
        {563, 4, false, ""}, {563, 3, true, ""}, {563, 5, false, ""},
        {562, 3, false, "-brak firmware dla tego modelu"}, {999, 1, false, "-brak firmware dla tego modelu"},
    };
    for (const auto& c : cases) {
        auto s = firmware_update_status(*m, c.model, c.reported, "a1:b2");
        EXPECT_EQ(s.update_available, c.available) << c.model << "/" << int(c.reported);
        EXPECT_EQ(s.status_text, c.status) << c.model;
        EXPECT_EQ(s.firmware_number, c.reported);
        if (*c.status == 0) {
            EXPECT_EQ(s.available_version_text, "1.0.5");
            EXPECT_EQ(s.size, 1);  // low 32 bits of 4294967297
        }
    }

    // The outcome lands in the row's firmware fields and ends the running check.
    device::DeviceInfo row;
    row.checking_update = true;
    row.firmware_update_text = "Nie udało się pobrać manifestu";
    apply_firmware_status(row, firmware_update_status(*m, 563, 3, "a1:b2"));
    EXPECT_FALSE(row.checking_update);
    EXPECT_TRUE(row.update_available);
    EXPECT_EQ(row.firmware_number, 3);
    EXPECT_EQ(row.available_firmware_number, 5);
    EXPECT_EQ(row.available_version_str, "1.0.5");
    EXPECT_EQ(row.release_notes, "fw");
    EXPECT_EQ(row.firmware_size, 1);
    EXPECT_EQ(row.firmware_update_text, "");
    apply_firmware_status(row, firmware_update_status(*m, 562, 3, "a1:b2"));
    EXPECT_FALSE(row.update_available);
    EXPECT_EQ(row.available_version_str, "");
    EXPECT_EQ(row.firmware_update_text, "-brak firmware dla tego modelu");
}

TEST(AuxFiles, PathsStayInsideTheProgramFolder) {
    const std::pair<const char*, const char*> good[] = {
        {"lang/en.json", "lang/en.json"}, {"lang\\en.json", "lang/en.json"}, {"a.dll", "a.dll"}};
    for (auto [in, out] : good) {
        auto p = confined_rel_path(in);
        ASSERT_TRUE(p.ok()) << in;
        EXPECT_EQ(p->generic_string(), out);
    }
    for (const char* bad : {"../x.dll", "..\\x.dll", "lang/../../x", "/etc/passwd", "\\x", "C:\\x.dll", "a\"b",
                            "a%b", "a|b", "", "lang//en.json", "./x"})
        EXPECT_FALSE(confined_rel_path(bad).ok()) << bad;
}

}  // namespace
}  // namespace vurnal::update
