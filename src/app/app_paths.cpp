/*
 * Builds the program's paths from the Documents folder and from the executable's location, read
 * through the /proc/self/exe link. app_folder feeds update_service_path. install_dir and
 * shipped_path both work upward from the executable's folder, and shipped_path falls back to the
 * bare name when nothing is found.
 */
#include "app_paths.h"

#include "platform/documents.h"

#include <filesystem>
#include <system_error>

namespace vurnal::app {

std::optional<std::string> app_folder() {
    auto docs = platform::documents_dir();
    if (!docs) return std::nullopt;
    return *docs + "/" + kAppFolderName;
}

std::optional<std::string> update_service_path() {
    auto folder = app_folder();
    if (!folder) return std::nullopt;
    return *folder + "/" + kUpdateServiceFileName;
}

std::optional<std::string> install_dir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return std::nullopt;
    // An executable at /opt/app/bin/run gives /opt/app.
    return exe.parent_path().parent_path().string();
}

std::string shipped_path(const std::string& name) {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !exe.empty()) {
        // The executable's own folder is tried before its parent, so a copy beside the executable
        // wins.
        for (const auto& dir : {exe.parent_path(), exe.parent_path().parent_path()}) {
            const auto path = dir / name;
            if (std::filesystem::exists(path, ec)) return path.string();
        }
    }
    return name;
}

}  // namespace vurnal::app
