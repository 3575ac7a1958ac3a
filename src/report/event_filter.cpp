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

bool event_in_report_range(const db::Event& ev, int64_t worker_id, int32_t scheme, Date first_day, Date last_day) {
    if (!ev.workerID || *ev.workerID != worker_id) return false;
    if (scheme != 0) {
        const bool na = is_na_marker(ev.eventMarker);
        const int32_t ev_scheme =
            (ev.temp_device_model == 572 || ev.eventMarker == "NA_SIMPLE") ? kSchemeSimple : ev.temp_device_model;
        if (ev_scheme != scheme) {
            if (ev.eventSource != "APP") return false;
            if (scheme == kSchemeSimple ? !na : scheme == kSchemeTyped ? na : true) return false;
        }
    }
    const auto t = parse_occurred_at(ev.dateTime);
    if (!t) return false;
    const Date d = date_of(*t);
    return d >= first_day && d <= last_day;
}

std::vector<const db::Event*> select_report_events(std::span<const db::Event> events, int64_t worker_id,
                                                   int32_t scheme, Date first_day, Date last_day) {
    std::vector<const db::Event*> out;
    for (const auto& ev : events) {
        if (!ev.workerID || *ev.workerID != worker_id) continue;  // neither step looks further
        if (!is_reportable_event(ev, worker_id)) continue;
        if (event_in_report_range(ev, worker_id, scheme, first_day, last_day)) out.push_back(&ev);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const db::Event* a, const db::Event* b) { return a->dateTime < b->dateTime; });
    return out;
}

}  // namespace vurnal::report
