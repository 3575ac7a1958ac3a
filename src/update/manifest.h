#pragma once
// The update service's manifest: records, strict reader and version comparison.
#include "wifi/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vurnal::update {

inline constexpr const char* kProgramVersion = "4.1.22";

struct AppUpdateInfo {
    std::string version;
    std::string download_url;
    std::string checksum_sha256;
    uint64_t file_size_bytes = 0;
    std::string release_notes;
};

struct FirmwareInfo {
    uint8_t version = 0;
    std::string download_url;
    std::string checksum_sha256;
    uint64_t file_size_bytes = 0;
    std::string release_notes;
};

struct FirmwareManifest {
    std::optional<FirmwareInfo> m562w, m563w, m572w, m562w_debug, m563w_debug, m572w_debug;
};

struct AuxFileInfo {
    std::string rel_path;
    std::string download_url;
    std::string checksum_sha256;
    uint64_t file_size_bytes = 0;
};

struct UpdateManifest {
    AppUpdateInfo app;
    std::optional<AppUpdateInfo> app_debug;
    std::optional<FirmwareManifest> firmware;
    std::optional<std::vector<AuxFileInfo>> files;
};

// Reads the body of /manifest.json; the error text is the reader's message.
net::Result<UpdateManifest> parse_update_manifest(std::string_view body);

// True when the version text is newer than the program's own version.
bool is_newer_app_version(std::string_view version, std::string_view program_version = kProgramVersion);

// The firmware entry of a recorder model (562, 563, 572), or nullptr.
const FirmwareInfo* firmware_for_model(const UpdateManifest& manifest, uint32_t model_code);

// The digest check: lower-case hex of the bytes against the manifest text in any case.
bool checksum_matches(std::string_view computed_lower_hex, std::string_view expected);

}  // namespace vurnal::update
