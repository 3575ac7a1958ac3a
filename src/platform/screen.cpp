/*
 * Converts between Qt's logical window coordinates and physical pixels by the window's device
 * pixel ratio, rounding to the nearest pixel in both directions.
 */
#include "screen.h"

#include <QScreen>
#include <QWindow>

#include <cmath>

namespace vurnal::platform {
namespace {

int32_t phys(double logical, double ratio) { return static_cast<int32_t>(std::lround(logical * ratio)); }

Rect to_rect(const QRect& r, double ratio) {
    // Right and bottom come from left plus width, so they stay exclusive: left 0 and width 100 at
    // ratio 1.5 give 0 to 150.
    return Rect{phys(r.left(), ratio), phys(r.top(), ratio), phys(r.left() + r.width(), ratio),
                phys(r.top() + r.height(), ratio)};
}

}  // namespace

std::optional<WindowGeometry> window_geometry(const QWindow& window) {
    QScreen* screen = window.screen();
    if (screen == nullptr || window.handle() == nullptr) return std::nullopt;
    const double ratio = window.devicePixelRatio();
    WindowGeometry g;
    g.work_area = to_rect(screen->availableGeometry(), ratio);
    g.outer = to_rect(window.frameGeometry(), ratio);
    g.client = to_rect(window.geometry(), ratio);
    // Full screen counts as maximized too.
    g.maximized = (window.windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
    return g;
}

uint32_t window_dpi(const QWindow& window) {
    if (window.handle() == nullptr) return 0;
    // For example, ratio 1.25 gives 120 and ratio 2 gives 192.
    return static_cast<uint32_t>(std::lround(96.0 * window.devicePixelRatio()));
}

void set_window_client_size(QWindow& window, uint32_t width, uint32_t height) {
    const double ratio = window.devicePixelRatio();
    // Physical sizes are divided back to logical ones: 1920 at ratio 1.5 becomes 1280.
    window.resize(static_cast<int>(std::lround(width / ratio)), static_cast<int>(std::lround(height / ratio)));
}

void move_window(QWindow& window, int32_t left, int32_t top) {
    const double ratio = window.devicePixelRatio();
    // setFramePosition places the frame's corner, so the outer rectangle lands at left, top rather
    // than the content area.
    window.setFramePosition(QPoint(static_cast<int>(std::lround(left / ratio)), static_cast<int>(std::lround(top / ratio))));
}

}  // namespace vurnal::platform
