#pragma once
// The loop of a USB worker: commands as they come, the idle work (scans and
// polls) between them, until the stop command or a stop request. Between idle
// passes the thread sleeps on its channel until the next idle work is due, so
// a command is taken at once and an idle worker wakes only for its work.
#include "common/channel.h"
#include "device/usb_log.h"

#include <chrono>
#include <optional>
#include <stop_token>
#include <string_view>
#include <variant>

namespace vurnal::device {

// `idle` runs the idle work that is due and returns when the next is due.
template <class Stop, class Command, class Serve, class Idle>
void serve_commands(Receiver<Command>& commands, const std::stop_token& stop, Serve&& serve, Idle&& idle,
                    std::string_view stop_text) {
    while (!stop.stop_requested()) {
        // Queued commands are served back to back, without idle work between them.
        std::optional<Command> cmd = commands.try_recv();
        if (!cmd) {
            const std::chrono::steady_clock::time_point next = idle();
            cmd = commands.recv_until(next, stop);
            if (!cmd) continue;
        }
        if (std::holds_alternative<Stop>(*cmd)) {
            usb_log()->debug("{}", stop_text);
            return;
        }
        std::visit(serve, *cmd);
    }
}

}  // namespace vurnal::device
