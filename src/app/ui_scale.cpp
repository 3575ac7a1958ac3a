/*
 * Holds the arithmetic for the UI scale and for keeping a window on its screen's work area;
 * nothing here touches a window. round_ui_scale feeds both the scale factor and the settings
 * display. compute_window_fit first shrinks the content size, then moves the outer corner so that
 * the shrunk window fits.
 */
#include "ui_scale.h"

#include <algorithm>
#include <cmath>

namespace vurnal::app {

int32_t round_ui_scale(int32_t percent) {
    int32_t v = std::clamp(percent, 70, 150);
    // Integer division rounds halves up: 75 gives 80, 84 gives 80 and 85 gives 90.
    return 10 * ((v + 5) / 10);
}

std::optional<float> ui_scale_factor(int32_t percent, uint32_t dpi) {
    if (dpi == 0) return std::nullopt;
    // A DPI below 96 counts as 96, so 125 percent at 144 DPI gives 1.25 × 1.5 = 1.875.
    const float d = static_cast<float>(std::max<uint32_t>(dpi, 96));
    const float r = static_cast<float>(round_ui_scale(percent));
    const float s = r * (d / 96.0f) / 100.0f;
    if (!std::isfinite(s) || s <= 0.0f) return std::nullopt;
    return s;
}

std::optional<WindowFit> compute_window_fit(const platform::WindowGeometry& g) {
    const auto& work = g.work_area;
    const int64_t client_w = g.client.width(), client_h = g.client.height();
    if (work.width() <= 0 || work.height() <= 0 || client_w <= 0 || client_h <= 0) return std::nullopt;
    // The frame is outer minus client, floored at zero.
    const int64_t frame_w = std::max<int64_t>(0, int64_t(g.outer.width()) - client_w);
    const int64_t frame_h = std::max<int64_t>(0, int64_t(g.outer.height()) - client_h);

    auto fit_size = [](int64_t available, int64_t frame, int64_t current) {
        int64_t v = std::max<int64_t>(0, available - frame);
        // The size is at least one pixel and never larger than now, so fitting only shrinks.
        v = std::max<int64_t>(v, 1);
        return std::min<int64_t>(v, current);
    };
    const int64_t new_w = fit_size(work.width(), frame_w, client_w);
    const int64_t new_h = fit_size(work.height(), frame_h, client_h);

    auto fit_edge = [](int64_t current, int64_t low, int64_t high_edge, int64_t frame, int64_t size) {
        // When the window is larger than the area, highest falls back to low and pins it to the
        // left or top edge; with work 0..1000, frame 10 and size 800, highest is 190.
        const int64_t highest = std::max(low, high_edge - frame - size);
        return std::clamp(current, low, highest);
    };
    const int64_t left = fit_edge(g.outer.left, work.left, work.right, frame_w, new_w);
    const int64_t top = fit_edge(g.outer.top, work.top, work.bottom, frame_h, new_h);

    WindowFit fit;
    if (new_w != client_w || new_h != client_h) {
        fit.width = static_cast<uint32_t>(new_w);
        fit.height = static_cast<uint32_t>(new_h);
    }
    if (left != g.outer.left || top != g.outer.top) {
        fit.left = static_cast<int32_t>(left);
        fit.top = static_cast<int32_t>(top);
    }
    return fit;
}

}  // namespace vurnal::app
