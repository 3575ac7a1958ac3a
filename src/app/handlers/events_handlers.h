#pragma once
// The events page's callbacks: add, edit, delete and restore of clock events,
// the event forms filled from the selected row, the worker's cards, the
// events table request and sort, the date shortcuts, picked dates and
// column widths.
// UI thread only.
#include "common/channel.h"
#include "db/commands.h"

namespace vurnal::globals {
class SharedGlobals;
}

namespace vurnal::handlers {

// Fills the add form from the selected row (the local date and time of the
// process clock without one) and raises `get_tags_for_worker` for its worker.
void prepare_add_form(globals::SharedGlobals& g);
// Fills the edit form's `detail_values` from the selected row.
void prepare_edit_form(globals::SharedGlobals& g);

// Connects the callbacks of the events global; the connections live as long
// as the globals. Start-up calls it once with the database sender.
void connect_events_handlers(globals::SharedGlobals& g, Sender<db::DbCommand> db);

}  // namespace vurnal::handlers
