#pragma once
// Test stand-in for the program side of the workers page: keeps a worker
// list, answers the WorkersState callbacks the way the handlers and the
// database refresh will (filter, sort, column widths, add, edit, delete) and
// records every callback it saw.
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

namespace vurnal::globals {
class SharedGlobals;
class WorkersState;
}

class WorkersFixture : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList calls READ calls NOTIFY callsChanged)
    Q_PROPERTY(QString shot_dir READ shot_dir CONSTANT)

public:
    explicit WorkersFixture(vurnal::globals::SharedGlobals* globals, QObject* parent = nullptr);

    QVariantList calls() const { return calls_; }
    QString shot_dir() const;

    // Workers as maps {first_name, last_name, position, department, tags: [tokens]};
    // ids are given 1, 2, ... in list order. Filter, sort and selection are reset.
    Q_INVOKABLE void set_workers(const QVariantList& workers);
    Q_INVOKABLE void clear_calls();
    // The stored worker with this id as a map, or an empty map.
    Q_INVOKABLE QVariantMap stored(int id) const;
    Q_INVOKABLE int stored_count() const { return static_cast<int>(workers_.size()); }
    // With false the width callback goes unanswered, as before start-up has
    // connected the program's handlers; the widths are the real handler's.
    Q_INVOKABLE void set_widths_connected(bool connected);
    // Makes the window report the dark (or the light) colour scheme.
    Q_INVOKABLE void set_dark(bool dark);
    // Renders the window of `item` into <shot_dir>/<name>.png; answers the path or "".
    Q_INVOKABLE QString grab(QObject* item, const QString& name) const;

Q_SIGNALS:
    void callsChanged();

private:
    void record(const QString& name, const QVariantList& args);
    void publish();  // all_worker_rows from the stored list, worker_rows filtered
    void refilter();
    QVariantList row_of(const QVariantMap& worker) const;

    vurnal::globals::SharedGlobals* globals_;
    vurnal::globals::WorkersState* state_;
    QList<QVariantMap> workers_;
    int next_id_ = 1;
    bool widths_connected_ = true;
    QVariantList calls_;
};
