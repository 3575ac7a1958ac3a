#pragma once
// Settings of the update thread: where the update service is, which CA to
// trust, the temporary folder and the time limits (shortened by tests).
#include "wifi/http_client.h"
#include "wifi/result.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vurnal::update {

// Shown in place of update results while no update service is set.
inline constexpr const char* kNoUpdateServiceText = "Nie skonfigurowano serwera aktualizacji";

struct UpdateConfig {
    std::string service_url;              // "https://host[:port]"; empty: no update service
    std::string ca_file;                  // extra trust anchor for a service with its own CA
    std::vector<std::string> connect_to;  // CURLOPT_CONNECT_TO entries (tests)
    std::filesystem::path temp_dir;       // empty: the system's temporary folder
    std::chrono::milliseconds retry_pause{500};
    long manifest_connect_ms = 10000, manifest_timeout_ms = 30000;
    long exe_connect_ms = 10000, exe_timeout_ms = 300000, range_timeout_ms = 45000;
    long aux_connect_ms = 10000, aux_timeout_ms = 60000;
    long firmware_timeout_ms = 30000;
    uint64_t range_size = 1048576;

    bool has_service() const { return !service_url.empty(); }
    net::HttpConfig http(long connect_ms, long timeout_ms) const;
    // The private folder below temp_dir where downloads are kept (created 0700).
    net::Result<std::filesystem::path> work_dir() const;
};

// The update service as update-service.json names it:
// {"url": "https://updates.example.com", "ca_file": "/path/to/ca.pem"}.
struct UpdateServiceSetting {
    std::string url;      // scheme and host (and port) only, without a trailing "/"
    std::string ca_file;  // empty: the system's trust alone
};

// Reads the setting's text: `url` an https address of a server, `ca_file`
// optional (absent, null or empty: none), a relative one taken from `folder`,
// and it must be a file. The error text names the first fault.
net::Result<UpdateServiceSetting> read_update_service_setting(std::string_view text,
                                                              const std::filesystem::path& folder);

// The configuration with the service that `file` names. Without the file no
// service is set; a file that cannot be read or used is logged as one error
// and sets no service either.
UpdateConfig load_update_config(const std::filesystem::path& file);

}  // namespace vurnal::update
