#pragma once
// Pairing of one worker's clock events into activities: work periods, breaks,
// remote work and error entries, under the simple (562) or typed (563) scheme.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "db/records.h"
#include "report/report_types.h"

namespace vurnal::report {

struct PairingLimits {
    Seconds max_work_without_break{86400};
    Seconds min_rest{0};  // accepted, not used by the pairing
    int64_t break_warning_minutes = 0;
    // Civil "now": the end given to an activity that is still open after the
    // last event under the simple scheme; the machine's civil time when absent.
    std::optional<CivilTime> now;
};

// How far past the range's last day the typed scheme reads to close a period
// begun on that day: the longest workday the settings allow (the work limit),
// at most and by default 24 hours.
Seconds look_past_reach(const PairingLimits& limits);

// Selects the worker's events of the scheme and range from `events` (any
// superset: other workers' events and dates are passed over) and pairs them.
// The typed scheme also reads the day before the first day and the reach past
// the last day (see pairing.cpp); `events` must hold them for those periods to
// be drawn at the range's edges. Durations are real elapsed time in Polish
// civil time. Returns the activities in the order they were opened. Never fails.
WorkerReport pair_events(int64_t worker_id, const std::string& worker_name, std::span<const db::Event> events,
                         int32_t scheme, Date first_day, Date last_day, const PairingLimits& limits);

// Debug rendering of an event, as written for a skipped deleted event.
std::string debug_event(const db::Event& ev);

}  // namespace vurnal::report
