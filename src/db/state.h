#pragma once
// Reading workers, cards and events, with the repairs that run at each read.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/records.h"
#include "db/sqlite.h"

namespace vurnal::db {

using WorkerTagMap = std::unordered_map<std::string, std::vector<std::string>>;

// Workers, cards and events (events that do not fit their recorder or have no
// usable card are left out of the list; they stay stored).
// `expected_events` only sizes the list (the previous count is a good guess).
Result<DbState> load_db_state(Db& db, size_t expected_events = 0);
// Workers and cards only (with the model-number migration).
Result<DbState> load_workers_and_tags(Db& db);
// All events, newest first, after the October repair. Equal times are listed
// by event type, marker and id, each descending.
Result<std::vector<Event>> load_events(Db& db, size_t expected_events = 0);
// The events of the worker's cards dated from `first_day` to `last_day` and in
// the first `past_last_day` (at most a day) after them, in the order of
// load_events and after the October repair of those events: the part of
// load_events that a report of that worker and range pairs. Reads through the
// card and date index, so its cost follows those events only.
Result<std::vector<Event>> load_events_for_report(Db& db, int64_t worker_id, std::chrono::year_month_day first_day,
                                                  std::chrono::year_month_day last_day,
                                                  std::chrono::seconds past_last_day = {});
// Drops the events that is_event_consistent rejects; returns how many.
size_t drop_inconsistent_events(std::vector<Event>& events);
std::vector<std::string> list_names(Db& db, int32_t name_order);
WorkerTagMap list_tags(Db& db, int32_t name_order);
void migrate_wifi_variant_model_numbers(Db& db);
Status repair_october_dates(Db& db);

// Id of the first worker whose display name equals `name`; nullopt for none.
Result<std::optional<int64_t>> find_worker_id(Db& db, const std::string& name, int32_t name_order);
// As find_worker_id, but a name shared by two workers is an error unless
// `worker_id` names one of them (or any existing worker).
Result<std::optional<int64_t>> resolve_worker(Db& db, const std::optional<int64_t>& worker_id,
                                              const std::string& name, int32_t name_order);

}  // namespace vurnal::db
