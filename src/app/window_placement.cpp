/*
 * Applies the chosen UI scale and the screen fit to a QWindow, using the platform layer for the
 * window's DPI, geometry, size and position.
 */
#include "window_placement.h"

#include "platform/screen.h"
#include "ui_scale.h"

#include <QVariant>
#include <QWindow>

#include <cmath>

namespace vurnal::app {

void apply_ui_scale(QWindow& window, int32_t percent) {
    const uint32_t dpi = platform::window_dpi(window);
    auto s = ui_scale_factor(percent, dpi);
    if (!s) return;
    const double ratio = window.devicePixelRatio();
    // The stored property is relative to devicePixelRatio: a factor of 1.5 at ratio 1.25 is stored
    // as 1.2.
    const double current = window.property("ui_scale").toDouble() * ratio;
    // An unchanged scale sets nothing and requests no redraw.
    if (std::fabs(current - *s) < 0.001) return;
    window.setProperty("ui_scale", *s / ratio);
    window.requestUpdate();
}

bool fit_window_to_monitor(QWindow& window) {
    // Without a native handle there is nothing to measure yet, so the caller retries.
    if (window.handle() == nullptr) return false;
    // A maximized or full-screen window already fits and counts as done.
    if (window.windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return true;
    auto g = platform::window_geometry(window);
    if (!g) return false;
    auto fit = compute_window_fit(*g);
    if (!fit) return false;
    if (fit->width) platform::set_window_client_size(window, *fit->width, *fit->height);
    if (fit->left) platform::move_window(window, *fit->left, *fit->top);
    return true;
}

}  // namespace vurnal::app
