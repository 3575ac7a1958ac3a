#pragma once
// UI scale percent, scale factor and keeping the window inside its screen's
// work area: the arithmetic, free of any window.
#include "platform/screen.h"

#include <cstdint>
#include <optional>

namespace vurnal::app {

// Clamp to 70..150, then round to a multiple of 10, halves up.
int32_t round_ui_scale(int32_t percent);

// Scale factor for a percentage at a DPI: R * (DPI / 96) / 100, DPI at least
// 96; nullopt when the DPI is unknown (0) or the result is not a positive number.
std::optional<float> ui_scale_factor(int32_t percent, uint32_t dpi);

struct WindowFit {
    std::optional<uint32_t> width, height;  // new content size, when it changes (both set)
    std::optional<int32_t> left, top;       // new outer top-left corner, when it moves (both set)
};

// nullopt when the placement is to be tried again (an empty work or content area).
std::optional<WindowFit> compute_window_fit(const platform::WindowGeometry& g);

}  // namespace vurnal::app
