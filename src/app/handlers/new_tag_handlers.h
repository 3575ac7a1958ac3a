#pragma once
// The new-card popup's request to register a card, as a database command
// that names the chosen worker by his id. UI thread only.
#include "common/channel.h"
#include "db/commands.h"

namespace vurnal::globals {
class NewTagState;
}

namespace vurnal::handlers {

// Connects `add_tag` of the new-card global: a card number (ten characters
// 0-9 A-F in either case, not all "0") is sent as `AddTag`, upper-cased,
// with the worker's name and id; anything else is logged and dropped. The
// connection lives as long as `state`.
void connect_new_tag_handlers(globals::NewTagState& state, Sender<db::DbCommand> db);

}  // namespace vurnal::handlers
