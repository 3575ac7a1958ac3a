#pragma once
// Keeps only the characters a worker's first or last name may hold.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vurnal::workers {

// Letters and digits (any script), spaces, "-" and "." pass in their order;
// everything else is dropped. Nothing is trimmed and case is kept.
QString sanitize_name(const QString& text);

class WorkerNameFilter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit WorkerNameFilter(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE QString sanitize_name(const QString& text) const { return workers::sanitize_name(text); }
};

}  // namespace vurnal::workers
