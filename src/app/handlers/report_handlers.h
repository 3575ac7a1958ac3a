#pragma once
// The reports page's callbacks: the reports table for one or several
// workers, the recorder-model check, report files, the saved filter, the
// worker selection, date shortcuts, sort and column width. UI thread only.
#include "common/channel.h"
#include "db/commands.h"

#include <QList>

namespace vurnal::globals {
class SharedGlobals;
}

namespace vurnal::handlers {

// Table command for the selection: several workers, one worker whose name
// has a blank, or (nobody selected) an emptied table and no command.
void generate_report_table(globals::SharedGlobals& g, const Sender<db::DbCommand>& db);
void check_device_types(globals::SharedGlobals& g, const Sender<db::DbCommand>& db);
// The range, model code and selected worker ids into settings.json.
void save_filters(globals::SharedGlobals& g);
void apply_worker_selection(globals::SharedGlobals& g, const Sender<db::DbCommand>& db, const QList<int>& flags);
void select_all_workers(globals::SharedGlobals& g, bool all);
// The selection saved in settings.json, when one of its workers is listed.
void restore_worker_selection(globals::SharedGlobals& g);

// Connects the callbacks of the reports global; the connections live as long
// as the globals. Start-up calls it once with the database sender.
void connect_report_handlers(globals::SharedGlobals& g, Sender<db::DbCommand> db);

}  // namespace vurnal::handlers
