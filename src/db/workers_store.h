#pragma once
// Worker and card statements shared by the commands and the imports.
#include <optional>
#include <string>
#include <utility>

#include "db/records.h"
#include "db/sqlite.h"

namespace vurnal::db {

// The new worker and the number of rows inserted (0 when an equal worker exists).
Result<std::pair<Worker, int64_t>> insert_worker(Db& db, const std::string& first, const std::string& last,
                                                 const std::string& position, const std::string& department);
Result<TagEntry> insert_card(Db& db, const std::string& token, const std::optional<std::string>& worker,
                             const std::optional<int64_t>& worker_id, int32_t name_order);
Status assign_card_to_worker(Db& db, const std::string& token, const std::optional<std::string>& worker,
                             const std::optional<int64_t>& worker_id, int32_t name_order);
enum class CardDeletion { Deleted, Missing, HasEvents };
// Deletes the card unless events refer to it (HasEvents: kept).
Result<CardDeletion> delete_card(Db& db, const std::string& token);
// The stored card: whether it has a worker and whether events refer to it (a
// card that is not stored has neither).
struct CardUse {
    bool assigned = false;
    bool has_events = false;
};
Result<CardUse> card_use(Db& db, const std::string& token);
Result<bool> check_rfid_reassignment(Db& db, const std::string& token, const std::string& worker,
                                     const std::optional<int64_t>& worker_id, int32_t name_order);

}  // namespace vurnal::db
