/*
 * Decides, once at start, whether Qt Quick draws with its software scene graph. A backend named in
 * the environment wins and nothing is changed; a missing GPU device node means software; otherwise
 * a throwaway OpenGL context is made only to read its renderer name. The cheap device scan runs
 * first, so the costly context is made only when a GPU could be there.
 */
#include "platform/renderer.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <string_view>

namespace vurnal::platform {

bool is_software_gl_renderer(const QString& renderer) {
    // Lower-cased once so every substring test ignores case, e.g. "LLVMpipe (LLVM 15.0)" matches.
    const QString r = renderer.toLower();
    return r.contains(QLatin1String("llvmpipe")) || r.contains(QLatin1String("softpipe")) ||
           r.contains(QLatin1String("swrast")) || r.contains(QLatin1String("software"));
}

namespace {

// The name of the renderer an OpenGL context gets here; empty when none can be made.
QString gl_renderer_name() {
    QOpenGLContext context;
    if (!context.create()) return {};
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface)) return {};
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    // glGetString can give null; that yields an empty name, which choose_scene_graph treats like
    // no usable OpenGL.
    QString result = name ? QString::fromLatin1(name) : QString();
    context.doneCurrent();
    return result;
}

}  // namespace

bool gpu_device_present(const std::filesystem::path& dev) {
    namespace fs = std::filesystem;
    const auto any_named = [](const fs::path& folder, std::string_view prefix) {
        std::error_code ec;
        // A missing or unreadable folder sets ec and ends the loop, giving false instead of
        // throwing; rfind from position 0 is a prefix test.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename().string().rfind(prefix, 0) == 0) return true;
        return false;
    };
    return any_named(dev / "dri", "renderD") || any_named(dev, "nvidia");
}

bool choose_scene_graph(const std::filesystem::path& dev) {
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        return false;
    if (gpu_device_present(dev)) {
        const QString renderer = gl_renderer_name();
        // An empty name, meaning no context could be made, falls through to the software scene
        // graph as well.
        if (!renderer.isEmpty() && !is_software_gl_renderer(renderer)) return false;
    }
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return true;
}

}  // namespace vurnal::platform
