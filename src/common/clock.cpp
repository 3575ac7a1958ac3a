/*
 * Holds the replaceable process clock behind a mutex.
 */
#include "clock.h"

#include <mutex>

namespace vurnal {
namespace {
std::mutex g_mutex;
std::shared_ptr<const Clock> g_clock = std::make_shared<SystemClock>();
}  // namespace

std::shared_ptr<const Clock> process_clock() {
    std::lock_guard lock(g_mutex);
    // Callers get their own reference, so a clock replaced meanwhile stays alive for them.
    return g_clock;
}

void set_process_clock(std::shared_ptr<const Clock> clock) {
    std::lock_guard lock(g_mutex);
    // A null clock brings the system clock back.
    g_clock = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

}  // namespace vurnal

#include "process_values.h"

namespace vurnal {
ProcessValues& process_values() {
    // Created on first call.
    static ProcessValues values;
    return values;
}
}  // namespace vurnal
