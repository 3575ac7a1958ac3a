/*
 * Reports a start-up error: show_error_box passes title and text to the handler installed by
 * set_error_box_handler, or else to the default box. The default box prints the message to stderr.
 * Then, only in a GUI application on a display platform, it builds a QML window and waits in a
 * local event loop until that window is hidden.
 */
#include "message_box.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace vurnal::platform {
namespace {

std::mutex& handler_mutex() {
    static std::mutex m;
    return m;
}

ErrorBoxHandler& handler_slot() {
    static ErrorBoxHandler h;
    return h;
}

// False when the variable is set, when the application is not a QGuiApplication, or when the
// platform cannot show a window.
bool can_block() {
    if (std::getenv("VURNAL_NONBLOCKING_ERROR_BOX") != nullptr) return false;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

const char* kBoxQml = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Window
Window {
    id: box
    visible: true
    flags: Qt.Dialog | Qt.WindowStaysOnTopHint
    modality: Qt.ApplicationModal
    title: boxTitle
    width: Math.max(360, Math.min(body.implicitWidth, 560) + 80)
    height: body.height + 100
    Text {
        id: body
        x: 24; y: 24
        width: Math.min(implicitWidth, 560)
        text: boxText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Button {
        text: "OK"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        focus: true
        onClicked: box.close()
        Keys.onReturnPressed: box.close()
    }
}
)";

void default_box(const std::string& title, const std::string& text) {
    std::fprintf(stderr, "%s\n%s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
    if (!can_block()) return;

    QQmlEngine engine;
    engine.rootContext()->setContextProperty("boxTitle", QString::fromStdString(title));
    engine.rootContext()->setContextProperty("boxText", QString::fromStdString(text));
    QQmlComponent component(&engine);
    component.setData(kBoxQml, QUrl());
    // Declared after the engine, so the window is destroyed before the engine that created it.
    std::unique_ptr<QObject> object(component.create());
    auto* window = qobject_cast<QWindow*>(object.get());
    // A component that fails to load leaves only the stderr copy.
    if (window == nullptr) return;
    window->requestActivate();
    QEventLoop loop;
    // Closing by the button, Return or the window manager hides the window, which ends the loop.
    QObject::connect(window, &QWindow::visibleChanged, &loop, [&](bool visible) {
        if (!visible) loop.quit();
    });
    loop.exec();
}

}  // namespace

void show_error_box(const std::string& title, const std::string& text) {
    ErrorBoxHandler h;
    {
        std::lock_guard lock(handler_mutex());
        // The handler is copied under the lock and called after it is released. A handler that
        // calls set_error_box_handler therefore does not wait on the same mutex.
        h = handler_slot();
    }
    if (h) h(title, text);
    else default_box(title, text);
}

ErrorBoxHandler set_error_box_handler(ErrorBoxHandler handler) {
    std::lock_guard lock(handler_mutex());
    ErrorBoxHandler previous = std::move(handler_slot());
    handler_slot() = std::move(handler);
    return previous;
}

}  // namespace vurnal::platform
