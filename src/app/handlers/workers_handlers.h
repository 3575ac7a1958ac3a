#pragma once
// The workers page's callbacks: add, edit and delete as database commands;
// filter, sort and column widths on the page's rows. UI thread only.
#include "common/channel.h"
#include "db/commands.h"

#include <QString>

namespace vurnal::globals {
class WorkersState;
}

namespace vurnal::handlers {

// Sorts `all_worker_rows` stably by the column's key (0 display name,
// 1 position, 2 department, else card tokens) in UTF-8 byte order, then
// rebuilds the visible rows with the current filter.
void sort_worker_rows(globals::WorkersState& state, int column, bool ascending);
// Name, position and department widths for the page's width.
void set_worker_column_widths(globals::WorkersState& state, double width);

// Connects the six callbacks of `state`; the connections live as long as `state`.
void connect_worker_handlers(globals::WorkersState& state, Sender<db::DbCommand> db);

}  // namespace vurnal::handlers
