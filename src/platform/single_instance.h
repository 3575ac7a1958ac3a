#pragma once
// One running instance per user: an advisory lock on a file named after the
// instance name. The kernel drops the lock when the process ends, so a crash
// never blocks the next start.
#include <string>

namespace vurnal::platform {

inline constexpr const char* kSingleInstanceName = "ZenthrovakVurnalSingleInstanceMutex";

class SingleInstanceGuard {
public:
    enum class State {
        First,           // this process holds the lock
        AlreadyRunning,  // another process holds it
        Unavailable,     // no lock could be made; run as the first instance
    };

    // Takes the lock in $XDG_RUNTIME_DIR (else the temporary folder, named per user).
    explicit SingleInstanceGuard(const std::string& name = kSingleInstanceName);
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    State state() const { return state_; }
    const std::string& lock_path() const { return path_; }

private:
    int fd_ = -1;
    State state_ = State::Unavailable;
    std::string path_;
};

}  // namespace vurnal::platform
