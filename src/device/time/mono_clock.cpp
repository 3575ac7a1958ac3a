/*
 * Holds the process-wide monotonic clock behind a mutex; it starts as a steady clock, and setting
 * null restores one, so process_mono_clock never returns null.
 */
#include "device/time/mono_clock.h"

#include <mutex>

namespace vurnal::device {
namespace {
std::mutex g_mutex;
std::shared_ptr<const MonotonicClock> g_clock = std::make_shared<SteadyMonotonicClock>();
}  // namespace

std::shared_ptr<const MonotonicClock> process_mono_clock() {
    std::lock_guard lock(g_mutex);
    return g_clock;
}

void set_process_mono_clock(std::shared_ptr<const MonotonicClock> clock) {
    std::lock_guard lock(g_mutex);
    g_clock = clock ? std::move(clock) : std::make_shared<SteadyMonotonicClock>();
}

}  // namespace vurnal::device
