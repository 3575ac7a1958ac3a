#include "platform/renderer.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace vurnal::platform {

bool is_software_gl_renderer(const QString& renderer) {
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
    QString result = name ? QString::fromLatin1(name) : QString();
    context.doneCurrent();
    return result;
}

}  // namespace

bool choose_scene_graph() {
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        return false;
    const QString renderer = gl_renderer_name();
    if (!renderer.isEmpty() && !is_software_gl_renderer(renderer)) return false;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return true;
}

}  // namespace vurnal::platform
