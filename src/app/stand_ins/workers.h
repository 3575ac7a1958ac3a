#pragma once
// Placeholders for the workers and timers that start-up launches before
// their real versions are wired, each reduced to what lets start-up run its
// steps in order: a channel whose thread drains it, or a timer with an empty tick.
#include "common/channel.h"
#include "common/post.h"
#include "device/commands.h"
#include "device_rows.h"

#include <QTimer>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <variant>

namespace vurnal::app::stand_in {

// A repeating UI timer with an empty tick.
std::unique_ptr<QTimer> start_idle_timer(int interval_ms);

}  // namespace vurnal::app::stand_in
