#pragma once
// Which scene graph draws the window. On a machine whose OpenGL is a software
// rasteriser (no GPU, a virtual X server, a remote desktop) every frame of the
// OpenGL scene graph redraws the whole window on the processor; Qt's software
// scene graph redraws only what changed, so an idle window costs next to
// nothing there.
#include <QString>

#include <filesystem>

namespace vurnal::platform {

// True when the OpenGL renderer's name is that of a software rasteriser
// (Mesa's llvmpipe, softpipe or swrast, or a renderer calling itself so).
bool is_software_gl_renderer(const QString& renderer);

// Whether the device folder holds a device a GPU draws through: a render node
// of a kernel graphics driver (dri/renderD*) or NVIDIA's own device files
// (nvidiactl, nvidia0, ...). Without one, OpenGL can only be drawn by the
// processor.
bool gpu_device_present(const std::filesystem::path& dev = "/dev");

// Call after the QGuiApplication exists and before the first window: picks
// Qt's software scene graph when OpenGL cannot be had or is drawn by the
// processor. Without a GPU device that is plain from `dev`; only with one is
// an OpenGL context made to read its renderer's name, which costs a start on a
// machine without a GPU about half a second and 50 MB. A scene graph chosen
// through QT_QUICK_BACKEND or QSG_RHI_BACKEND is left alone. Returns true
// when the software one was picked.
bool choose_scene_graph(const std::filesystem::path& dev = "/dev");

}  // namespace vurnal::platform
