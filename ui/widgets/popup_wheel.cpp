#include "popup_wheel.h"

#include <QCoreApplication>
#include <QQuickWindow>
#include <QWheelEvent>

namespace vurnal::widgets {

PopupWheel::~PopupWheel() {
    if (window_) window_->removeEventFilter(this);
}

void PopupWheel::set_target(QQuickItem* target) {
    if (target_ == target) return;
    target_ = target;
    watch();
    Q_EMIT targetChanged();
}

void PopupWheel::set_active(bool active) {
    if (active_ == active) return;
    active_ = active;
    watch();
    Q_EMIT activeChanged();
}

// Filters the target's window while active. Filters run last installed first,
// and the overlay installs its own when the window's first popup opens, so
// one installed when the list opens comes before it.
void PopupWheel::watch() {
    if (window_) window_->removeEventFilter(this);
    window_ = nullptr;
    if (!active_ || !target_) return;
    window_ = target_->window();
    if (window_) window_->installEventFilter(this);
}

bool PopupWheel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel || watched != window_ || !target_ || !target_->isVisible() ||
        !target_->isEnabled())
        return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    const QPointF local = target_->mapFromScene(wheel->scenePosition());
    if (!target_->contains(local)) return false;
    QWheelEvent handed(local, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                       wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source(),
                       wheel->pointingDevice());
    handed.setTimestamp(wheel->timestamp());
    QCoreApplication::sendEvent(target_, &handed);
    // The wheel over the list belongs to it, whether it scrolled or stood at its end.
    return true;
}

}  // namespace vurnal::widgets
