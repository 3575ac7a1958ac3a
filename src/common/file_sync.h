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

// A file written under its partial name piece by piece and renamed over its
// target only by `commit`: the partial file is flushed to disk first, and it
// is removed when the writer goes without a commit. Errors are the system's
// texts.
class PartialFile {
public:
    explicit PartialFile(std::filesystem::path target, unsigned mode = 0666);
    ~PartialFile();
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    const std::filesystem::path& partial() const { return partial_; }
    // Creates (or empties) the partial file.
    std::optional<std::string> open();
    // Appends every byte, or fails.
    std::optional<std::string> write(std::string_view bytes);
    // Flushes, closes and renames the partial file over the target.
    std::optional<std::string> commit();

private:
    std::filesystem::path target_;
    std::filesystem::path partial_;
    unsigned mode_;
    int fd_ = -1;
    bool committed_ = false;
};

// Writes the bytes to "<target>.part", flushes them and renames the file over
// the target. On any failure the partial file is removed and the old target
// stays as it was; the system's error text.
std::optional<std::string> write_whole_file(const std::filesystem::path& target, std::string_view bytes);

}  // namespace vurnal
