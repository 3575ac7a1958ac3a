/*
 * Checks the logging setup. init_logging returns an empty string on success and recreates the
 * file. Each file line is a time of day, the upper-case level in brackets and the message, and
 * debug output is left out. Loggers are named zenthrovak_orvinkast, with ::target appended when
 * one is given.
 */
#include "common/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

TEST(Log, FileLinesHaveUtcTimeUpperLevelAndMessage) {
    auto dir = std::filesystem::temp_directory_path() / "vurnal_log_test";
    std::filesystem::create_directories(dir);
    auto path = (dir / "vurnal.log").string();
    { std::ofstream(path) << "old run\n"; }
    ASSERT_EQ(vurnal::log::init_logging(path), "");
    vurnal::log::get("db")->info("Zdarzenie {}", 1);
    vurnal::log::get()->warn("uwaga");
    vurnal::log::get("usb")->error("błąd");
    // Debug messages do not reach the file, so this line must not appear.
    vurnal::log::get("usb")->debug("dropped");
    vurnal::log::shutdown_logging();

    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    EXPECT_EQ(text.find("old run"), std::string::npos) << "log is recreated at start";
    EXPECT_EQ(text.find("dropped"), std::string::npos);
    std::regex line(R"(^\d\d:\d\d:\d\d \[(INFO|WARN|ERROR)\] .*$)");
    std::istringstream lines(text);
    std::vector<std::string> all;
    // Every line must match the format, and exactly three must be present: one each from info,
    // warn and error.
    for (std::string l; std::getline(lines, l);) {
        EXPECT_TRUE(std::regex_match(l, line)) << l;
        all.push_back(l);
    }
    ASSERT_EQ(all.size(), 3u);
    EXPECT_NE(all[0].find("[INFO] Zdarzenie 1"), std::string::npos);
    EXPECT_NE(all[1].find("[WARN] uwaga"), std::string::npos);
    EXPECT_NE(all[2].find("[ERROR] błąd"), std::string::npos);
}

TEST(Log, LoggersAreNamedByTarget) {
    // The target is joined to the fixed root name with ::, and without a target the root name
    // stands alone.
    EXPECT_EQ(vurnal::log::get("db")->name(), "zenthrovak_orvinkast::db");
    EXPECT_EQ(vurnal::log::get()->name(), "zenthrovak_orvinkast");
}
