/*
 * Writes files whole through a partial file. PartialFile writes to "<target>.part" and on commit
 * flushes it, closes it, renames it over the target and flushes the folder; its destructor removes
 * the partial file unless commit got as far as the rename. Calls go open, write any number of
 * times, then commit; write_whole_file runs that sequence.
 */
#include "common/file_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vurnal {

std::optional<std::string> fsync_path(const std::filesystem::path& p) {
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::string(std::strerror(errno));
    int rc = ::fsync(fd);
    // errno is taken before close, which may change it.
    int err = errno;
    ::close(fd);
    if (rc != 0) return std::string(std::strerror(err));
    return std::nullopt;
}

std::filesystem::path partial_path(const std::filesystem::path& target) {
    auto temp = target;
    // Appends to the whole name: "a.json" becomes "a.json.part".
    temp += ".part";
    return temp;
}

namespace {
std::string error_text(int err) { return std::string(std::strerror(err)); }
}  // namespace

PartialFile::PartialFile(std::filesystem::path target, unsigned mode)
    : target_(std::move(target)), partial_(partial_path(target_)), mode_(mode) {}

PartialFile::~PartialFile() {
    if (fd_ >= 0) ::close(fd_);
    // Also runs after a failed open, write or commit, so no partial file is left behind.
    if (!committed_ && !partial_.empty()) ::unlink(partial_.c_str());
}

std::optional<std::string> PartialFile::open() {
    // O_TRUNC empties a partial file left from an earlier write.
    fd_ = ::open(partial_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode_));
    if (fd_ < 0) return error_text(errno);
    return std::nullopt;
}

std::optional<std::string> PartialFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return error_text(errno);
        // A write of zero bytes would loop forever; it is reported as a full disk.
        if (n == 0) return error_text(ENOSPC);
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return std::nullopt;
}

std::optional<std::string> PartialFile::commit() {
    if (::fsync(fd_) != 0) return error_text(errno);
    const int fd = fd_;
    // The descriptor is cleared before close, so the destructor never closes it a second time,
    // even when close fails.
    fd_ = -1;
    if (::close(fd) != 0) return error_text(errno);
    // The rename replaces the target in one step; until it succeeds the old target is untouched.
    if (::rename(partial_.c_str(), target_.c_str()) != 0) return error_text(errno);
    committed_ = true;
    // Flushing the folder makes the rename itself durable; a bare file name means the current
    // folder.
    fsync_path(target_.parent_path().empty() ? std::filesystem::path(".") : target_.parent_path());
    return std::nullopt;
}

std::optional<std::string> write_whole_file(const std::filesystem::path& target, std::string_view bytes) {
    PartialFile out(target);
    // Each early return destroys out, which removes the partial file.
    if (auto e = out.open()) return e;
    if (auto e = out.write(bytes)) return e;
    return out.commit();
}

}  // namespace vurnal
