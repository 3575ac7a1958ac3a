/*
 * Tests the single-instance lock. A second guard on the same name is refused while the first
 * lives, a lock held by a killed process becomes free again, and a name whose folder does not
 * exist gives the Unavailable state.
 */
#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

using vurnal::platform::SingleInstanceGuard;
using State = SingleInstanceGuard::State;

namespace {

// The process id and a rand value keep names apart between tests and between runs.
std::string fresh_name() { return "VurnalGuardTest-" + std::to_string(::getpid()) + "-" + std::to_string(::rand()); }

}  // namespace

TEST(SingleInstance, SecondHolderIsRefusedUntilTheFirstIsGone) {
    const std::string name = fresh_name();
    {
        SingleInstanceGuard first(name);
        ASSERT_EQ(first.state(), State::First);
        SingleInstanceGuard second(name);
        EXPECT_EQ(second.state(), State::AlreadyRunning);
    }
    SingleInstanceGuard again(name);
    EXPECT_EQ(again.state(), State::First);
    std::filesystem::remove(again.lock_path());
}

TEST(SingleInstance, LockOfAProcessThatDiedIsReleased) {
    const std::string name = fresh_name();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SingleInstanceGuard held(name);
        char c = held.state() == State::First ? '1' : '0';
        (void)!::write(ready[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    // The parent checks only after the child has reported holding the lock through the pipe, so
    // the refusal cannot race the child's start.
    EXPECT_EQ(SingleInstanceGuard(name).state(), State::AlreadyRunning);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // The child died by SIGKILL, so its guard never ran a destructor; the lock is still expected
    // to be free.
    SingleInstanceGuard after(name);
    EXPECT_EQ(after.state(), State::First);
    std::filesystem::remove(after.lock_path());
}

TEST(SingleInstance, NoPlaceForTheLockMeansRunningAsFirst) {
    SingleInstanceGuard guard("no-such-folder/" + fresh_name());
    EXPECT_EQ(guard.state(), State::Unavailable);
}
