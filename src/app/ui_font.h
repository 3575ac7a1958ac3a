#pragma once
// The interface font.
#include <QString>

namespace vurnal::app {

// The family of the interface font: Liberation Sans, metric-compatible with
// the narrow sans-serif system fonts the window's geometry is drawn for, with
// every Polish letter (DejaVu Sans, wider by about a tenth, cuts texts).
inline constexpr const char* kUiFontFamily = "Liberation Sans";

// Makes it the application's default font, keeping the default size; without
// it installed the system default stays. Call after the application is made.
void use_ui_font();

}  // namespace vurnal::app
