#pragma once
// The program side of the events page for its Qt Quick tests: the real
// handlers of the events and reports globals, connected to a database channel
// whose commands the fixture records, and a stand-in for the database's
// refresh that lists given workers and events.
#include "../qml/quick_fixture_support.h"

#include "common/channel.h"
#include "db/commands.h"

class EventsFixture : public QuickFixture {
    Q_OBJECT

public:
    explicit EventsFixture(vurnal::globals::SharedGlobals* globals, QObject* parent = nullptr);

    // Worker display names, ids 1, 2, ... in list order, as a database refresh
    // lists them; nobody selected.
    Q_INVOKABLE void set_workers(const QStringList& names);
    // Selects the workers at these positions (all others cleared), as a choice would.
    Q_INVOKABLE void select_workers(const QList<int>& positions);
    // Events as maps {id, worker, worker_id, tag, time, marker, type, source,
    // model, alias}; newest first, as the database lists them. The table is
    // rebuilt with the page's filters.
    Q_INVOKABLE void set_events(const QVariantList& events);
    // The database commands sent since the last call, as maps with their
    // "name" and fields.
    Q_INVOKABLE QVariantList commands();
    // The cards of a worker as the database answers the latest GetTagsForWorker.
    Q_INVOKABLE void answer_worker_tags(const QStringList& tokens);
    // The same answer to the question numbered `request`.
    Q_INVOKABLE void answer_worker_tags_to(int request, const QStringList& tokens);
    Q_INVOKABLE void set_today(int year, int month, int day);
    // The saved selection of settings.json (worker ids).
    Q_INVOKABLE QList<int> saved_worker_ids() const;

private:
    vurnal::Receiver<vurnal::db::DbCommand> commands_;
};
