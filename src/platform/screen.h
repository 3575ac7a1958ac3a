#pragma once
// Screen geometry and DPI of a window, in physical pixels.
#include <cstdint>
#include <optional>

class QWindow;

namespace vurnal::platform {

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;   // exclusive
    int32_t bottom = 0;  // exclusive
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

struct WindowGeometry {
    Rect work_area;  // the window's screen without panels and task bars
    Rect outer;      // the window with its frame
    Rect client;     // the window's content area
    bool maximized = false;
};

// Geometry of a shown window; nullopt while it has no screen or no native window.
std::optional<WindowGeometry> window_geometry(const QWindow& window);

// The window's DPI: 96 times its device pixel ratio; 0 when unknown.
uint32_t window_dpi(const QWindow& window);

// Resizes the content area and moves the outer top-left corner, in physical pixels.
void set_window_client_size(QWindow& window, uint32_t width, uint32_t height);
void move_window(QWindow& window, int32_t left, int32_t top);

}  // namespace vurnal::platform
