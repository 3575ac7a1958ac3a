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
    int err = errno;
    ::close(fd);
    if (rc != 0) return std::string(std::strerror(err));
    return std::nullopt;
}

std::filesystem::path partial_path(const std::filesystem::path& target) {
    auto temp = target;
    temp += ".part";
    return temp;
}

std::optional<std::string> write_whole_file(const std::filesystem::path& target, std::string_view bytes) {
    const auto temp = partial_path(target);
    auto fail = [&](int err) -> std::optional<std::string> {
        ::unlink(temp.c_str());
        return std::string(std::strerror(err));
    };
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return std::string(std::strerror(errno));
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int err = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return fail(err);
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        return fail(err);
    }
    if (::close(fd) != 0) return fail(errno);
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail(errno);
    fsync_path(target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path());
    return std::nullopt;
}

}  // namespace vurnal
