/*
 * Queues the closure on the application object's event loop; when it runs on the UI thread the
 * QPointer-backed handle is checked and a destroyed target skips the closure.
 */
#include "post.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace vurnal {

bool post_to_ui(const UiHandle& ui, std::function<void(QObject&)> closure) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QCoreApplication::closingDown()) return false;
    return QMetaObject::invokeMethod(
        app,
        [ui, closure = std::move(closure)]() {
            if (QObject* target = ui.get()) closure(*target);
        },
        Qt::QueuedConnection);
}

}  // namespace vurnal
