#pragma once
// The UI scale and the screen fit applied to the main window.
#include <cstdint>

class QWindow;

namespace vurnal::app {

// Lays the window's content out at the chosen scale (the root's `ui_scale`
// property, relative to the device pixel ratio Qt already applies); the
// window keeps its physical size.
void apply_ui_scale(QWindow& window, int32_t percent);

// Keeps the window inside its screen's work area; false to try again later.
bool fit_window_to_monitor(QWindow& window);

}  // namespace vurnal::app
