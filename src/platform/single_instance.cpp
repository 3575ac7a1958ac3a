/*
 * Takes a non-blocking exclusive flock on a per-user lock file; the descriptor is held for the
 * guard's whole lifetime, and closing it in the destructor releases the lock.
 */
#include "single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace vurnal::platform {
namespace {

std::string lock_folder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st{};
    // XDG_RUNTIME_DIR is used only when it names an existing directory; otherwise TMPDIR, then
    // /tmp.
    if (runtime && *runtime && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) return runtime;
    const char* tmp = std::getenv("TMPDIR");
    return (tmp && *tmp) ? tmp : "/tmp";
}

}  // namespace

SingleInstanceGuard::SingleInstanceGuard(const std::string& name) {
    // The uid in the name keeps users who share /tmp from blocking each other.
    path_ = lock_folder() + "/" + name + "-" + std::to_string(::getuid()) + ".lock";
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        state_ = State::Unavailable;
        return;
    }
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            state_ = State::First;
            return;
        }
        // A signal interruption retries; EWOULDBLOCK means another holder, any other error
        // Unavailable.
        if (errno == EINTR) continue;
        state_ = errno == EWOULDBLOCK ? State::AlreadyRunning : State::Unavailable;
        return;
    }
}

SingleInstanceGuard::~SingleInstanceGuard() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace vurnal::platform
