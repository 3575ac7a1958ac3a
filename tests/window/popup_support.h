#pragma once
// Looking into an open application popup: its items by object name, their
// geometry in the popup, colours and assistive-tool values.
#include <QAccessible>
#include <QColor>
#include <QQuickItem>
#include <QString>
#include <QVariant>


namespace popup_support {

// The first item with this object name at or below `from`, or null.
inline QQuickItem* find_in(QQuickItem* from, const QString& name) {
    if (!from) return nullptr;
    if (from->objectName() == name) return from;
    for (QQuickItem* c : from->childItems())
        if (QQuickItem* f = find_in(c, name)) return f;
    return nullptr;
}

// The item with this object name inside the popup's content, or null.
inline QQuickItem* find(QObject* popup, const QString& name) {
    return find_in(popup ? qobject_cast<QQuickItem*>(popup->property("contentItem").value<QObject*>()) : nullptr,
                   name);
}

inline QVariant value(QObject* popup, const QString& name, const char* property) {
    QQuickItem* i = find(popup, name);
    return i ? i->property(property) : QVariant();
}

inline QString text(QObject* popup, const QString& name) { return value(popup, name, "text").toString(); }

inline bool shown(QObject* popup, const QString& name) {
    QQuickItem* i = find(popup, name);
    return i && i->isVisible();
}

inline QColor color(QObject* popup, const QString& name) { return value(popup, name, "color").value<QColor>(); }

// The item's rectangle in the popup's own coordinates.
inline QRectF rect_in_popup(QObject* popup, const QString& name) {
    auto* root = qobject_cast<QQuickItem*>(popup->property("contentItem").value<QObject*>());
    QQuickItem* i = find(popup, name);
    if (!root || !i) return {};
    return i->mapRectToItem(root, QRectF(0, 0, i->width(), i->height()));
}

// What an assistive tool reads as the item's name; a bar's name says the
// percentage.
inline QString accessible_name(QQuickItem* item) {
    QAccessibleInterface* iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return iface ? iface->text(QAccessible::Name) : QString();
}


}  // namespace popup_support
