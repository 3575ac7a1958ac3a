#pragma once
// The error message box of start-up. It blocks until the user closes it when
// a display is available; headless (offscreen or minimal platform, or
// VURNAL_NONBLOCKING_ERROR_BOX set) it only prints the message and returns.
#include <functional>
#include <string>

namespace vurnal::platform {

using ErrorBoxHandler = std::function<void(const std::string& title, const std::string& text)>;

void show_error_box(const std::string& title, const std::string& text);

// Replaces the box (tests); returns the previous handler. An empty handler
// restores the default box.
ErrorBoxHandler set_error_box_handler(ErrorBoxHandler handler);

}  // namespace vurnal::platform
