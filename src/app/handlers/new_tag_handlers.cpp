#include "new_tag_handlers.h"

#include "common/log.h"
#include "device/time/reader_state.h"
#include "panel_states.h"
#include "tags_handlers.h"

#include <QObject>

namespace vurnal::handlers {

void connect_new_tag_handlers(globals::NewTagState& state, Sender<db::DbCommand> db) {
    QObject::connect(&state, &globals::NewTagState::add_tag, &state,
                     [db](const QString& text, const QString& worker, int worker_id) {
                         const auto token = card_token(text);
                         if (!token) {
                             vurnal::log::get()->info("Skipping invalid token: {}", device::mask_card_id(text.toStdString()));
                             return;
                         }
                         vurnal::log::get()->info("Adding token: {} assigned to {}", device::mask_card_id(*token),
                                                worker.toStdString());
                         std::optional<std::string> name;
                         std::optional<int64_t> id;
                         if (!worker.isEmpty()) {
                             name = worker.toStdString();
                             if (worker_id > 0) id = worker_id;
                         }
                         if (db.send(db::AddTag{name, *token, id}))
                             vurnal::log::get()->error("Błąd wysyłania AddTag: {}", kChannelClosedText);
                     });
}

}  // namespace vurnal::handlers
