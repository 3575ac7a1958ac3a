#pragma once
// Which scene graph draws the window. On a machine whose OpenGL is a software
// rasteriser (no GPU, a virtual X server, a remote desktop) every frame of the
// OpenGL scene graph redraws the whole window on the processor; Qt's software
// scene graph redraws only what changed, so an idle window costs next to
// nothing there.
#include <QString>

namespace vurnal::platform {

// True when the OpenGL renderer's name is that of a software rasteriser
// (Mesa's llvmpipe, softpipe or swrast, or a renderer calling itself so).
bool is_software_gl_renderer(const QString& renderer);

// Call after the QGuiApplication exists and before the first window: picks
// Qt's software scene graph when OpenGL cannot be had or is drawn by the
// processor. A scene graph chosen through QT_QUICK_BACKEND or
// QSG_RHI_BACKEND is left alone. Returns true when the software one was picked.
bool choose_scene_graph();

}  // namespace vurnal::platform
