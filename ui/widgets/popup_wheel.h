#pragma once
// The wheel for a list in a drop-down popup. Qt 6.4 drops a wheel turned over
// a popup that was opened from a modal dialog: the window's overlay checks the
// event against the dialog, finds it outside, and eats it before any item of
// the popup sees it. While `active`, a PopupWheel takes the window's wheel
// events first and hands those turned over `target` to it, so the list
// scrolls wherever its popup was opened.
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

namespace vurnal::widgets {

class PopupWheel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* target READ target WRITE set_target NOTIFY targetChanged)
    Q_PROPERTY(bool active READ active WRITE set_active NOTIFY activeChanged)

public:
    using QObject::QObject;
    ~PopupWheel() override;

    QQuickItem* target() const { return target_; }
    void set_target(QQuickItem* target);
    bool active() const { return active_; }
    void set_active(bool active);

Q_SIGNALS:
    void targetChanged();
    void activeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch();

    QPointer<QQuickItem> target_;
    QPointer<QQuickWindow> window_;
    bool active_ = false;
};

}  // namespace vurnal::widgets
