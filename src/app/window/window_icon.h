#pragma once
// The program's window icon, drawn in code: a clock face over a card on a
// rounded tile.
#include <QImage>

namespace vurnal::window {

inline constexpr int window_icon_width = 1141;
inline constexpr int window_icon_height = 1125;

// A 1141 x 1125 RGBA image with a transparent margin.
QImage draw_window_icon();

}  // namespace vurnal::window
