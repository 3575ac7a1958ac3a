#pragma once
#include <optional>
#include <string>

namespace vurnal::platform {

// The user's Documents folder (XDG_DOCUMENTS_DIR, else $HOME/Documents).
std::optional<std::string> documents_dir();

// The user's Desktop folder (XDG_DESKTOP_DIR, else $HOME/Desktop).
std::optional<std::string> desktop_dir();

}  // namespace vurnal::platform
