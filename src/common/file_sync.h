#pragma once
// Flushing a written file to disk before it is renamed into place.
#include <filesystem>
#include <optional>
#include <string>

namespace vurnal {

// fsync of the file (or folder) at `p`; the system's error text on failure.
std::optional<std::string> fsync_path(const std::filesystem::path& p);

}  // namespace vurnal
