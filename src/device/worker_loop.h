#pragma once
// The loop of a USB worker: commands as they come, the idle work (scans and
// polls) between them, until the stop command or a stop request.
#include "common/channel.h"
#include "device/timing.h"
#include "device/usb_log.h"

#include <stop_token>
#include <string_view>
#include <variant>

namespace vurnal::device {

template <class Stop, class Command, class Serve, class Idle>
void serve_commands(Receiver<Command>& commands, const std::stop_token& stop, Serve&& serve, Idle&& idle,
                    std::string_view stop_text) {
    while (!stop.stop_requested()) {
        if (auto cmd = commands.try_recv()) {
            if (std::holds_alternative<Stop>(*cmd)) {
                usb_log()->debug("{}", stop_text);
                return;
            }
            std::visit(serve, *cmd);
            continue;
        }
        idle();
        sleep_for(usb_timings().idle_sleep);
    }
}

}  // namespace vurnal::device
