#pragma once
// Folders the program uses: the application folder in Documents and the
// installation folder (the parent of the folder that holds the executable).
#include <optional>
#include <string>

namespace vurnal::app {

inline constexpr const char* kAppFolderName = "Zenthrovak";

// Documents/Zenthrovak; nullopt when the Documents folder is unknown.
std::optional<std::string> app_folder();

// The parent of the executable's folder; nullopt when the executable's path is unknown.
std::optional<std::string> install_dir();

}  // namespace vurnal::app
