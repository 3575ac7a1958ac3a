/*
 * Decides whether the main window may close. An event filter on the native window catches each
 * Close event and asks close_requested, which saves the window size. It then either lets the close
 * go on or ignores it while the update popup is raised. close_without_update sets a flag that lets
 * every later request through.
 */
#include "close_handlers.h"

#include "file_choices.h"
#include "panel_states.h"
#include "settings_state.h"
#include "shared_globals.h"
#include "window/main_window.h"

#include <QEvent>
#include <QWindow>

namespace vurnal::handlers {

CloseRequestHandler::CloseRequestHandler(window::MainWindow* window, QObject* parent)
    : QObject(parent), window_(window) {}

QWindow* CloseRequestHandler::native_window() const {
    return window_ ? qobject_cast<QWindow*>(window_->root()) : nullptr;
}

CloseRequestHandler::CloseAnswer CloseRequestHandler::close_requested() {
    if (QWindow* w = native_window()) app::save_window_size(app::window_size_of(*w));
    if (close_confirmed_) return CloseAnswer::HideWindow;
    globals::SharedGlobals* g = window_ ? window_->globals() : nullptr;
    if (!g) return CloseAnswer::HideWindow;
    // Without the auto-update setting or a known update there is nothing to offer.
    if (!g->settings_state()->auto_update() || !g->app_update_state()->update_available())
        return CloseAnswer::HideWindow;
    // A window that cannot show the question closes rather than stay for good.
    return window_->raise("show_close_update_popup") ? CloseAnswer::KeepShown : CloseAnswer::HideWindow;
}

void CloseRequestHandler::close_without_update() {
    // Set before close(), since that close passes through the filter again and must now be
    // granted.
    close_confirmed_ = true;
    QWindow* w = native_window();
    if (!w) return;
    app::save_window_size(app::window_size_of(*w));
    w->close();
}

bool CloseRequestHandler::eventFilter(QObject* watched, QEvent* event) {
    // Returning false lets every other event, and a granted close, reach the window as usual.
    if (event->type() != QEvent::Close || watched != native_window()) return false;
    if (close_requested() == CloseAnswer::HideWindow) return false;
    event->ignore();
    return true;
}

CloseRequestHandler* connect_close_handler(window::MainWindow& window) {
    auto* handler = new CloseRequestHandler(&window, &window);
    if (auto* w = qobject_cast<QWindow*>(window.root())) w->installEventFilter(handler);
    QObject::connect(&window, &window::MainWindow::close_without_update, handler,
                     [handler] { handler->close_without_update(); });
    return handler;
}

}  // namespace vurnal::handlers
