#pragma once
// The loopback update service over HTTPS with a test CA made for each test.
#include "test_ca.h"
#include "update/sha256.h"
#include "update/update_config.h"
#include "update_service_sim.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace vurnal::testing {

inline std::filesystem::path make_temp_dir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vurnal-net-XXXXXX").string();
    char* p = ::mkdtemp(tmpl.data());
    if (p == nullptr) throw std::runtime_error("mkdtemp failed");
    return p;
}

inline std::string bytes(size_t n, unsigned seed = 1) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 17 + (i >> 8)) & 0xff);
    return s;
}

class UpdateServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = make_temp_dir();
        ca = std::make_unique<sim::TestCa>(dir, std::vector<std::string>{"updates.test"});
        service = std::make_unique<sim::UpdateServiceSim>(ca->server_context());
        config.service_url = "https://updates.test";
        config.ca_file = ca->ca_file().string();
        config.connect_to = {"updates.test:443:127.0.0.1:" + std::to_string(service->port())};
        config.temp_dir = dir;
        config.retry_pause = std::chrono::milliseconds(5);
    }
    void TearDown() override {
        service.reset();
        ca.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path work() const { return *config.work_dir(); }

    // A manifest offering the file at /app.exe (and its digest) plus extra JSON text.
    std::string manifest(const std::string& exe, const std::string& extra = {}, const std::string& checksum = {}) const {
        return R"({"app":{"version":"4.2.0","download_url":"https://updates.test/app.exe","checksum_sha256":")" +
               (checksum.empty() ? update::sha256_hex(exe) : checksum) + R"(","file_size_bytes":)" +
               std::to_string(exe.size()) + R"(,"release_notes":"Nowe"})" + extra + "}";
    }

    std::filesystem::path dir;
    std::unique_ptr<sim::TestCa> ca;
    std::unique_ptr<sim::UpdateServiceSim> service;
    update::UpdateConfig config;
};

}  // namespace vurnal::testing
