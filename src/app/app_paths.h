#pragma once
// Folders the program uses: the application folder in Documents and the
// installation folder (the parent of the folder that holds the executable).
#include <optional>
#include <string>

namespace vurnal::app {

inline constexpr const char* kAppFolderName = "Zenthrovak";
// The update service's address (and trust anchor), set by the user or an administrator.
inline constexpr const char* kUpdateServiceFileName = "update-service.json";

// Documents/Zenthrovak; nullopt when the Documents folder is unknown.
std::optional<std::string> app_folder();

// Documents/Zenthrovak/update-service.json, the update service's setting;
// nullopt when the Documents folder is unknown.
std::optional<std::string> update_service_path();

// The parent of the executable's folder; nullopt when the executable's path is unknown.
std::optional<std::string> install_dir();

// A file or folder shipped with the program, found whatever the working folder:
// beside the executable, else in the installation folder, else as the relative
// name (the working folder).
std::string shipped_path(const std::string& name);

}  // namespace vurnal::app
