/*
 * Forwards the new-card popup's add_tag signal to send_add_tag on the database channel. A worker
 * id of zero or below is passed as no id.
 */
#include "new_tag_handlers.h"

#include "panel_states.h"
#include "tags_handlers.h"

#include <QObject>

namespace vurnal::handlers {

void connect_new_tag_handlers(globals::NewTagState& state, Sender<db::DbCommand> db) {
    QObject::connect(&state, &globals::NewTagState::add_tag, &state,
                     [db](const QString& text, const QString& worker, int worker_id) {
                         send_add_tag(db, text, worker, worker_id > 0 ? std::optional<int64_t>(worker_id) : std::nullopt);
                     });
}

}  // namespace vurnal::handlers
