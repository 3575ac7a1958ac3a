#pragma once
// Common part of every UI global: the weak back-reference to the
// SharedGlobals that owns it, set once and never replaced.
#include <QObject>
#include <QPointer>

class QQmlEngine;
class QJSEngine;

namespace vurnal::globals {

class SharedGlobals;

class GlobalBase : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    SharedGlobals* shared() const;
    // Sets the back-reference unless one is already set.
    void attach(SharedGlobals* owner);

private:
    QPointer<QObject> owner_;
};

}  // namespace vurnal::globals

// The QML singleton factory: QML gets the C++-owned instance of the
// process's SharedGlobals (defined in singletons.cpp). Globals take their
// parent without a default: QML builds a default-constructible singleton
// itself instead of asking create().
#define VURNAL_GLOBAL_SINGLETON(Class) \
public:                                \
    static Class* create(QQmlEngine*, QJSEngine*);
