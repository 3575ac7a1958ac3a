#include "db/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vurnal::db {

std::tm local_tm(const Clock& clock) {
    std::time_t t = std::chrono::system_clock::to_time_t(clock.now());
    std::tm tm{};
    if (!localtime_r(&t, &tm)) gmtime_r(&t, &tm);
    return tm;
}

Status fsync_path(const std::filesystem::path& p) {
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::string(std::strerror(errno));
    int rc = ::fsync(fd);
    int err = errno;
    ::close(fd);
    if (rc != 0) return std::string(std::strerror(err));
    return std::nullopt;
}

bool same_file(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

Result<std::filesystem::path> vacuum_to_temp(Db& db, const std::filesystem::path& target) {
    auto temp = target;
    temp += ".part";
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    if (auto e = vacuum_into(db, temp.string())) {
        std::filesystem::remove(temp, ec);
        return Result<std::filesystem::path>::fail(*e);
    }
    if (auto e = fsync_path(temp)) {
        std::filesystem::remove(temp, ec);
        return Result<std::filesystem::path>::fail(*e);
    }
    return temp;
}

Status commit_temp(const std::filesystem::path& temp, const std::filesystem::path& target) {
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return ec.message();
    }
    auto dir = target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    fsync_path(dir);
    return std::nullopt;
}

}  // namespace vurnal::db
