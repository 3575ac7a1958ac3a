#pragma once
// Selection of the clock events that one worker's report pairs.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "db/records.h"
#include "report/report_types.h"

namespace vurnal::report {

inline constexpr int32_t kSchemeSimple = 562;
inline constexpr int32_t kSchemeTyped = 563;

bool is_na_marker(std::string_view marker);
bool is_valid_marker(std::string_view marker);

// True for an event that is kept for reporting: anything not of the worker or
// deleted is kept as it stands; of the worker's other events those that are not
// card reads, carry no valid marker or an unreadable date are dropped (the last
// two with a warning in the log).
bool is_reportable_event(const db::Event& ev, int64_t worker_id);

// The worker, scheme and range test of one event.
bool event_in_report_range(const db::Event& ev, int64_t worker_id, int32_t scheme, Date first_day, Date last_day);

// The worker's reportable events of the scheme and range, sorted by their
// occurred_at text (stable: equal texts keep the order given). Linear in the
// number of events plus the sort of the selected ones.
std::vector<const db::Event*> select_report_events(std::span<const db::Event> events, int64_t worker_id,
                                                   int32_t scheme, Date first_day, Date last_day);

// The same selection for the times from `from` up to, not including, `until`
// (the stored wall-clock times as written).
std::vector<const db::Event*> select_report_events(std::span<const db::Event> events, int64_t worker_id,
                                                   int32_t scheme, CivilTime from, CivilTime until);

}  // namespace vurnal::report
