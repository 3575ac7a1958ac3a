#pragma once
// Test stand-in for the program side of the workers page: keeps a worker
// list, answers the WorkersState callbacks the way the handlers and the
// database refresh will (filter, sort, column widths, add, edit, delete) and
// records every callback it saw.
#include "../qml/quick_fixture_support.h"

namespace vurnal::globals {
class WorkersState;
}

class WorkersFixture : public QuickFixture {
    Q_OBJECT

public:
    explicit WorkersFixture(vurnal::globals::SharedGlobals* globals, QObject* parent = nullptr);

    // Workers as maps {first_name, last_name, position, department, tags: [tokens]};
    // ids are given 1, 2, ... in list order. Filter, sort and selection are reset.
    Q_INVOKABLE void set_workers(const QVariantList& workers);
    // The stored worker with this id as a map, or an empty map.
    Q_INVOKABLE QVariantMap stored(int id) const;
    Q_INVOKABLE int stored_count() const { return static_cast<int>(workers_.size()); }
    // With false the width callback goes unanswered, as before start-up has
    // connected the program's handlers; the widths are the real handler's.
    Q_INVOKABLE void set_widths_connected(bool connected);

private:
    void publish();  // all_worker_rows from the stored list, worker_rows filtered
    void refilter();
    QVariantList row_of(const QVariantMap& worker) const;

    vurnal::globals::WorkersState* state_;
    QList<QVariantMap> workers_;
    int next_id_ = 1;
    bool widths_connected_ = true;
};
