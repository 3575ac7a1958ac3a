#pragma once
// Files written whole: a partial name beside the target, every write
// checked, flushed to disk, then renamed over the target.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vurnal {

// fsync of the file (or folder) at `p`; the system's error text on failure.
std::optional<std::string> fsync_path(const std::filesystem::path& p);

// The partial name of a file being written: the target with ".part" appended.
std::filesystem::path partial_path(const std::filesystem::path& target);

// Writes the bytes to "<target>.part", flushes them and renames the file over
// the target. On any failure the partial file is removed and the old target
// stays as it was; the system's error text.
std::optional<std::string> write_whole_file(const std::filesystem::path& target, std::string_view bytes);

}  // namespace vurnal
