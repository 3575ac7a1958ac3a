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
Status delete_card(Db& db, const std::string& token);
Result<bool> check_rfid_reassignment(Db& db, const std::string& token, const std::string& worker,
                                     const std::optional<int64_t>& worker_id, int32_t name_order);

}  // namespace vurnal::db
