#pragma once
// Key events of the desk reader's own input devices (evdev), matched by vendor
// and product id. Other keyboards are never opened.
#include <memory>
#include <string>

#include "device/time/reader_listener.h"
#include "device/result.h"

namespace vurnal::device {

Result<std::unique_ptr<KeyEventSource>> open_evdev_reader_source(const std::string& dir = "/dev/input");

}  // namespace vurnal::device
