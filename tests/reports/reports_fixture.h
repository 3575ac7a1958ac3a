#pragma once
// The program side of the reports page for its Qt Quick tests: the real
// handlers of the events and reports globals, connected to a database channel
// whose commands the fixture records, save dialogs that answer from a queue,
// and stand-ins for the database's replies (worker lists, report rows, the
// recorder-model check).
#include "../qml/quick_fixture_support.h"

#include <memory>

#include "common/channel.h"
#include "db/commands.h"

class ScriptedSaveDialogs;

class ReportsFixture : public QuickFixture {
    Q_OBJECT

public:
    explicit ReportsFixture(vurnal::globals::SharedGlobals* globals, QObject* parent = nullptr);

    // Worker display names with the given ids (1, 2, ... without), as a
    // database refresh lists them; nobody selected.
    Q_INVOKABLE void set_workers(const QStringList& names, const QList<int>& ids = {});
    // Selects the workers at these positions (all others cleared) and
    // chooses them, as the dialog's "Wybierz" does.
    Q_INVOKABLE void select_workers(const QList<int>& positions);
    // The rows of a report table as the database's reply shows them: maps
    // {name, start, end, duration, type, notes, date, key}.
    Q_INVOKABLE void set_rows(const QVariantList& rows);
    // The answer of the recorder-model check.
    Q_INVOKABLE void answer_device_type(int model);
    // The database commands sent since the last call, as maps with their
    // "name" and fields.
    Q_INVOKABLE QVariantList commands();
    // The next save dialog answers this path ("" cancels); the requests shown
    // so far as maps {name, extension, key}.
    Q_INVOKABLE void answer_save(const QString& path);
    Q_INVOKABLE QVariantList save_requests() const;
    // Today (and now: 12:00 UTC) of the program's clock; a UTC time as well.
    Q_INVOKABLE void set_today(int year, int month, int day);
    Q_INVOKABLE void set_utc_time(int year, int month, int day, int hour, int minute);
    // The saved selection of settings.json (worker ids).
    Q_INVOKABLE QList<int> saved_worker_ids() const;

private:
    vurnal::Receiver<vurnal::db::DbCommand> commands_;
    std::shared_ptr<ScriptedSaveDialogs> dialogs_;
};
