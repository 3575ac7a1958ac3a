/*
 * Starts a repeating QTimer with no slot connected; the caller owns it.
 */
#include "stand_ins/workers.h"

namespace vurnal::app::stand_in {
std::unique_ptr<QTimer> start_idle_timer(int interval_ms) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(interval_ms);
    timer->start();
    return timer;
}

}  // namespace vurnal::app::stand_in
