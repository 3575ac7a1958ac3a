#pragma once
// The reports page's callbacks: the reports table for one or several
// workers, the recorder-model check, report files, the saved filter, the
// worker selection, date shortcuts and picked dates, the event scheme, sort
// and column width. UI thread only.
#include "common/channel.h"
#include "db/commands.h"

#include <QList>
#include <QVariant>

namespace vurnal::globals {
class SharedGlobals;
}

namespace vurnal::handlers {

// Table command for the selected workers (by their flags): several workers,
// or one worker of a non-blank name with its id; otherwise (nobody, a blank
// name, a range that is not made of calendar dates) no command and an
// emptied table.
void generate_report_table(globals::SharedGlobals& g, const Sender<db::DbCommand>& db);
void check_device_types(globals::SharedGlobals& g, const Sender<db::DbCommand>& db);
// The same check for a given selection: `flags` (the program's list of
// integers, 1 = selected) over `names` (a list of texts; the page's worker
// names when it is none).
void check_device_types_for(globals::SharedGlobals& g, const Sender<db::DbCommand>& db, const QVariant& flags,
                            const QVariant& names);
// A date was picked on the reports page: the range is kept to calendar dates
// and the recorder-model check runs for it (its reply asks for the table).
void adjust_report_range(globals::SharedGlobals& g, const Sender<db::DbCommand>& db);
// The event scheme picked on the reports page (true: typed, model 563) and a
// new table for it.
void report_option_changed(globals::SharedGlobals& g, const Sender<db::DbCommand>& db, bool typed);
// The range, model code and selected worker ids into settings.json. Nothing
// while a database refresh applies the worker list; the stored ids are kept
// while the saved selection waits to be restored.
void save_filters(globals::SharedGlobals& g);
void apply_worker_selection(globals::SharedGlobals& g, const Sender<db::DbCommand>& db, const QList<int>& flags);
void select_all_workers(globals::SharedGlobals& g, bool all);
// The selection saved in settings.json, when one of its workers is listed.
// Until it is applied (or found to name nobody listed, or the user chooses)
// each worker list raises `setup_report_view` again and `save_filters` keeps
// the stored ids.
void restore_worker_selection(globals::SharedGlobals& g);

// Connects the callbacks of the reports global; the connections live as long
// as the globals. Start-up calls it once with the database sender.
void connect_report_handlers(globals::SharedGlobals& g, Sender<db::DbCommand> db);

}  // namespace vurnal::handlers
