#pragma once
// The tags page's callbacks: cards added, assigned, reassigned after the
// user's consent, unassigned and deleted as database commands; filter and
// sort on the page's rows. UI thread only.
#include "common/channel.h"
#include "db/commands.h"

#include <QString>

#include <optional>

namespace vurnal::globals {
class TagsState;
class WorkersState;
}  // namespace vurnal::globals

namespace vurnal::handlers {

// The token in upper case when it is a card number (ten characters 0-9 A-F,
// not all "0"); nullopt otherwise.
std::optional<std::string> card_token(const QString& text);

// Sends `AddTag` for the card number `text` (see card_token) with the worker's
// name and id (neither when `worker` is empty); anything else is logged and
// dropped. Card numbers reach the log masked.
void send_add_tag(const Sender<db::DbCommand>& db, const QString& text, const QString& worker,
                  std::optional<int64_t> worker_id);

// The id of the one worker row whose display name is `name`; nullopt when no
// row or more than one row carries it.
std::optional<int64_t> unique_worker_id(const globals::WorkersState& workers, const QString& name);

// Rebuilds the visible rows from `all_tag_rows`: rows whose token or worker
// holds the filter (case-insensitive). The selection follows its card.
void filter_tag_rows(globals::TagsState& state, const QString& filter);
// Sorts `all_tag_rows` stably by token (column 0) or worker (any other) in
// UTF-8 byte order, then rebuilds the visible rows with the stored filter.
void sort_tag_rows(globals::TagsState& state, int column, bool ascending);

// Connects the tag callbacks of `tags`; `workers` gives the worker ids of the
// names the page passes. The connections live as long as `tags`.
void connect_tag_handlers(globals::TagsState& tags, const globals::WorkersState& workers,
                          Sender<db::DbCommand> db);

}  // namespace vurnal::handlers
