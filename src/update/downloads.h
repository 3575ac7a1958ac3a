#pragma once
// Fetches from the update service: the manifest, the auxiliary files and the
// program executable in verified ranges, and firmware images.
#include "update/manifest.h"
#include "update/retry.h"
#include "update/update_config.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vurnal::update {

// GET /manifest.json with up to three tries under the retry rule.
net::Result<UpdateManifest> fetch_update_manifest(const UpdateConfig& config);

struct StagedFile {
    std::string rel_path;
    std::filesystem::path staged;
    std::string checksum;  // as the manifest gives it, checked again at installation
};

// The rel_path as a path inside the program's folder, or an error: no drive,
// no leading separator, no "." or ".." part, no character a file name may
// not hold. "/" and "\" both separate folders.
net::Result<std::filesystem::path> confined_rel_path(const std::string& rel_path);

// The staging name of the manifest's index-th auxiliary file: names such as
// "lang/pl.json" and "lang_pl.json" never share one.
std::string staged_name(size_t index);

// The largest auxiliary file a release may name.
inline constexpr uint64_t kMaxAuxFileBytes = 256ull << 20;

// Downloads and stages the auxiliary files in manifest order; the error text is
// "Pobieranie pliku {} nie powiodlo sie: {}". Every entry's path and size
// (1 to kMaxAuxFileBytes) is checked before anything is fetched; each file is
// read up to its size, written under a partial name as it arrives, and staged
// only with exactly that size and its digest.
net::Result<std::vector<StagedFile>> download_aux_files(const UpdateConfig& config,
                                                        const std::vector<AuxFileInfo>& files);

// Downloads the executable into "app_update.exe"; reports whole percents.
net::Result<std::filesystem::path> download_with_progress(const UpdateConfig& config, const AppUpdateInfo& app,
                                                          const std::atomic<bool>& cancel,
                                                          const std::function<void(int)>& progress);

// Downloads a firmware image whole into memory and checks its digest.
net::Result<std::vector<uint8_t>> download_firmware(const UpdateConfig& config, const FirmwareInfo& info,
                                                    const std::function<void(int)>& progress);

}  // namespace vurnal::update
