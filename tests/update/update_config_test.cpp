// The update service's setting file: which addresses and trust anchors are
// taken, and that a missing or broken file sets no service.
#include "service_fixture.h"
#include "update/update_config.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vurnal::update {
namespace {

namespace fs = std::filesystem;

class ServiceSettingTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = vurnal::testing::make_temp_dir();
        std::ofstream(dir / "ca.pem") << "-----BEGIN CERTIFICATE-----\n";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

TEST_F(ServiceSettingTest, AddressAndTrustAnchor) {
    struct Case {
        std::string text;
        std::string url;      // expected address, empty when refused
        std::string ca_file;  // expected trust anchor
        std::string fault;    // part of the expected fault text
    };
    const std::string ca = (dir / "ca.pem").string();
    const std::vector<Case> cases = {
        {R"({"url":"https://updates.example.com"})", "https://updates.example.com", "", ""},
        {R"({"url":"https://updates.example.com/","ca_file":null,"note":"x"})", "https://updates.example.com", "", ""},
        {R"({"url":"https://127.0.0.1:8443","ca_file":"ca.pem"})", "https://127.0.0.1:8443", ca, ""},
        {R"({"url":"https://[::1]:9000","ca_file":")" + ca + R"("})", "https://[::1]:9000", ca, ""},
        {R"({"url":"https://u.example","ca_file":""})", "https://u.example", "", ""},
        {R"({"url":"http://updates.example.com"})", "", "", "musi być adresem https"},
        {R"({"url":"ftp://updates.example.com"})", "", "", "musi być adresem https"},
        {R"({"url":"updates.example.com"})", "", "", "nie jest prawidłowym adresem"},
        {R"({"url":""})", "", "", "nie jest prawidłowym adresem"},
        {R"({"url":"https://updates.example.com/vurnal"})", "", "", "tylko serwer"},
        {R"({"url":"https://updates.example.com/?v=1"})", "", "", "tylko serwer"},
        {R"({"url":"https://admin:secret@updates.example.com"})", "", "", "nazwy użytkownika ani hasła"},
        {R"({"url":"https://a.example","url":"https://b.example"})", "", "", "duplicate field `url`"},
        {R"({"ca_file":"ca.pem"})", "", "", "missing field `url`"},
        {R"({"url":5})", "", "", "integer `5`"},
        {R"({"url":"https://a.example","ca_file":"missing.pem"})", "", "", "plik CA"},
        {R"(["https://a.example"])", "", "", "struct UpdateService"},
        {R"({"url":"https://a.example"} x)", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto s = read_update_service_setting(c.text, dir);
        if (c.url.empty()) {
            ASSERT_FALSE(s.ok());
            EXPECT_NE(s.error().text.find(c.fault), std::string::npos) << s.error().text;
            EXPECT_EQ(s.error().text.find("secret"), std::string::npos);
            continue;
        }
        ASSERT_TRUE(s.ok()) << s.error().text;
        EXPECT_EQ(s->url, c.url);
        EXPECT_EQ(s->ca_file, c.ca_file);
    }
}

TEST_F(ServiceSettingTest, OnlyAUsableFileSetsAService) {
    const fs::path file = dir / "update-service.json";
    EXPECT_FALSE(load_update_config(file).has_service());

    std::ofstream(file) << R"({"url":"http://updates.example.com"})";
    EXPECT_FALSE(load_update_config(file).has_service());

    std::ofstream(file) << R"({"url":"https://updates.example.com","ca_file":"ca.pem"})";
    const UpdateConfig config = load_update_config(file);
    EXPECT_EQ(config.service_url, "https://updates.example.com");
    EXPECT_EQ(config.ca_file, (dir / "ca.pem").string());
    EXPECT_EQ(config.http(1, 2).ca_file, config.ca_file);

    fs::remove(file);
    fs::create_directory(file);  // not a file at all
    EXPECT_FALSE(load_update_config(file).has_service());
}

}  // namespace
}  // namespace vurnal::update
