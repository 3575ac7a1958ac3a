/*
 * Picks one worker's clock events for a report: is_reportable_event drops the worker's non-card or
 * malformed events, passes_scheme matches an event's marking scheme to the requested one, and a
 * date or time window keeps the rest. Results are pointers into the given span, ordered by their
 * timestamp text, so they are valid only as long as that storage is.
 */
#include "report/event_filter.h"

#include <algorithm>

#include "common/log.h"
#include "report/civil_time.h"

namespace vurnal::report {

bool is_na_marker(std::string_view m) { return m == "NA" || m == "NA_SIMPLE"; }

bool is_valid_marker(std::string_view m) {
    return m == "Start" || m == "Stop" || m == "Break" || m == "Remote" || is_na_marker(m);
}

bool is_reportable_event(const db::Event& ev, int64_t worker_id) {
    // Events without a worker, of another worker or marked DELETED pass this test unchanged; only
    // the worker's own live events are checked further.
    if (!ev.workerID || *ev.workerID != worker_id || ev.eventSource == "DELETED") return true;
    if (ev.eventType != "RFID") return false;
    if (!is_valid_marker(ev.eventMarker)) {
        log::get("report")->warn(
            "Raport: pomijam zdarzenie id={} pracownika {} — brak lub nieprawidłowe oznaczenie zdarzenia", ev.id,
            worker_id);
        return false;
    }
    if (!parse_occurred_at(ev.dateTime)) {
        log::get("report")->warn("Raport: pomijam zdarzenie id={} pracownika {} — nieprawidłowa data: {}", ev.id,
                                 worker_id, ev.dateTime);
        return false;
    }
    return true;
}

namespace {

bool passes_scheme(const db::Event& ev, int32_t scheme) {
    if (scheme == 0) return true;
    const bool na = is_na_marker(ev.eventMarker);
    // Device model 572 and NA_SIMPLE markers count as the simple scheme; otherwise the device
    // model number is the event's scheme.
    const int32_t ev_scheme =
        (ev.temp_device_model == 572 || ev.eventMarker == "NA_SIMPLE") ? kSchemeSimple : ev.temp_device_model;
    if (ev_scheme == scheme) return true;
    // A mismatch is accepted only for events from APP: they join the simple scheme when NA-marked
    // and the typed scheme otherwise; any other scheme rejects them.
    if (ev.eventSource != "APP") return false;
    return scheme == kSchemeSimple ? na : scheme == kSchemeTyped ? !na : false;
}

}  // namespace

bool event_in_report_range(const db::Event& ev, int64_t worker_id, int32_t scheme, Date first_day, Date last_day) {
    // Unlike select_report_events, no event type or marker test is made here.
    if (!ev.workerID || *ev.workerID != worker_id || !passes_scheme(ev, scheme)) return false;
    const auto t = parse_occurred_at(ev.dateTime);
    if (!t) return false;
    const Date d = date_of(*t);
    return d >= first_day && d <= last_day;
}

std::vector<const db::Event*> select_report_events(std::span<const db::Event> events, int64_t worker_id,
                                                   int32_t scheme, Date first_day, Date last_day) {
    // The days become a half-open window: from midnight of the first day up to midnight after the
    // last, so 1 to 31 March keeps 31 March 23:59:59.
    return select_report_events(events, worker_id, scheme, at_midnight(first_day),
                                at_midnight(last_day) + std::chrono::days{1});
}

std::vector<const db::Event*> select_report_events(std::span<const db::Event> events, int64_t worker_id,
                                                   int32_t scheme, CivilTime from, CivilTime until) {
    std::vector<const db::Event*> out;
    for (const auto& ev : events) {
        if (!ev.workerID || *ev.workerID != worker_id) continue;  // neither step looks further
        if (!is_reportable_event(ev, worker_id) || !passes_scheme(ev, scheme)) continue;
        const auto t = parse_occurred_at(ev.dateTime);
        if (t && *t >= from && *t < until) out.push_back(&ev);
    }
    // Comparing texts gives time order, since only exact fixed-width texts got past
    // parse_occurred_at.
    std::stable_sort(out.begin(), out.end(),
                     [](const db::Event* a, const db::Event* b) { return a->dateTime < b->dateTime; });
    return out;
}

}  // namespace vurnal::report
