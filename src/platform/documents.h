#pragma once
#include <optional>
#include <string>

namespace vurnal::platform {

// The user's Documents folder (XDG_DOCUMENTS_DIR, else $HOME/Documents).
std::optional<std::string> documents_dir();

}  // namespace vurnal::platform
