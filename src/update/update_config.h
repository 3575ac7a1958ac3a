#pragma once
// Settings of the update thread: where the update service is, which CA to
// trust, the temporary folder and the time limits (shortened by tests).
#include "wifi/http_client.h"
#include "wifi/result.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vurnal::update {

// The update service; a setting, as the service's host is the deployment's choice.
inline constexpr const char* kDefaultServiceUrl = "https://updates.vurnal.invalid";

struct UpdateConfig {
    std::string service_url = kDefaultServiceUrl;
    std::string ca_file;                  // extra trust anchor (tests)
    std::vector<std::string> connect_to;  // CURLOPT_CONNECT_TO entries (tests)
    std::filesystem::path temp_dir;       // empty: the system's temporary folder
    std::chrono::milliseconds retry_pause{500};
    long manifest_connect_ms = 10000, manifest_timeout_ms = 30000;
    long exe_connect_ms = 10000, exe_timeout_ms = 300000, range_timeout_ms = 45000;
    long aux_connect_ms = 10000, aux_timeout_ms = 60000;
    long firmware_timeout_ms = 30000;
    uint64_t range_size = 1048576;

    net::HttpConfig http(long connect_ms, long timeout_ms) const;
    // The private folder below temp_dir where downloads are kept (created 0700).
    net::Result<std::filesystem::path> work_dir() const;
};

// The retry rule: time-outs, connection, send and read failures, HTTP 429 and
// 5xx and an early end of the body are worth another try.
bool is_transient(const net::Error& e);

}  // namespace vurnal::update
