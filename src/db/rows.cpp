#include "db/rows.h"

#include <unordered_map>
#include <unordered_set>

#include "common/log.h"
#include "db/text.h"

namespace vurnal::db {

std::vector<WorkerRowData> build_worker_rows(const std::vector<Worker>& workers, int32_t name_order) {
    std::vector<WorkerRowData> rows;
    rows.reserve(workers.size());
    for (const auto& w : workers) {
        WorkerRowData r{format_display_name(w.firstName, w.lastName, name_order), w.firstName, w.lastName,
                        w.position, w.department, {}, 1};
        for (size_t i = 0; i < w.temp_tags.size(); ++i) {
            if (i) r.tags += '\n';
            r.tags += w.temp_tags[i];
        }
        r.tag_lines = std::max<int32_t>(1, static_cast<int32_t>(w.temp_tags.size()));
        rows.push_back(std::move(r));
    }
    return rows;
}

std::vector<TagRowData> build_tag_rows(const std::vector<TagEntry>& tags, int32_t name_order,
                                       const std::vector<Event>& events) {
    std::unordered_set<std::string_view> used;
    used.reserve(events.size() / 4 + 1);
    for (const auto& e : events) used.insert(e.temp_tag);
    std::vector<TagRowData> rows;
    rows.reserve(tags.size());
    for (const auto& t : tags)
        rows.push_back({t.token, t.worker_name ? reorder_full_name(*t.worker_name, name_order) : std::string(),
                        used.count(t.token) > 0});
    return rows;
}

namespace {

using namespace std::chrono;

std::optional<year_month_day> check_range_date(int32_t d, int32_t m, int32_t y, const char* month_msg,
                                               const char* date_msg) {
    auto log = vurnal::log::get("db");
    if (m < 1 || m > 12) {
        log->error("{}{}", month_msg, "miesiąc poza zakresem 1-12");
        return std::nullopt;
    }
    year_month_day ymd{year(y), month(static_cast<unsigned>(m)), day(static_cast<unsigned>(std::max(d, 0)))};
    if (y < -9999 || y > 9999 || d < 1 || !ymd.ok()) {
        log->error("{}{}", date_msg, "dzień poza zakresem miesiąca");
        return std::nullopt;
    }
    return ymd;
}

std::string join_notes(const std::vector<const std::string*>& parts) {
    std::string out;
    for (auto* p : parts) {
        if (!out.empty()) out += "; ";
        out += *p;
    }
    return out;
}

}  // namespace

std::vector<EventRowData> build_event_rows(const std::vector<Event>& events, const EventFilter& f,
                                           const EventRowTexts& texts) {
    std::vector<EventRowData> rows;
    rows.reserve(events.size());
    std::unordered_set<std::string_view> selected(f.selected_workers.begin(), f.selected_workers.end());
    if (events.empty()) return rows;
    // The range is the same for every event: checked (and a bad one logged) once.
    const auto from = check_range_date(f.from_day, f.from_month, f.from_year, "Nieprawidłowy miesiąc daty startowej: ",
                                       "Nieprawidłowa data startowa: ");
    if (!from) return rows;
    const auto to = check_range_date(f.to_day, f.to_month, f.to_year, "Nieprawidłowy miesiąc daty końcowej: ",
                                     "Nieprawidłowa data końcowa: ");
    if (!to) return rows;
    for (const auto& e : events) {
        bool valid = is_valid_time_text(e.dateTime);
        bool system = e.eventType == "Date" || e.eventType == "PowerON";
        if (f.kind_filter == 0 && system) continue;
        if (f.kind_filter == 1 && !system) continue;
        std::string name = reorder_at_last_blank(e.temp_workerName, f.name_order);
        if (f.kind_filter != 1) {
            if (!selected.empty()) {
                if (!selected.count(name)) continue;
            } else if (e.workerID) {
                continue;
            }
        }
        if (valid) {
            auto d = year_month_day{year(std::stoi(e.dateTime.substr(0, 4))),
                                    month(static_cast<unsigned>(std::stoi(e.dateTime.substr(5, 2)))),
                                    day(static_cast<unsigned>(std::stoi(e.dateTime.substr(8, 2))))};
            if (sys_days(d) < sys_days(*from) || sys_days(d) > sys_days(*to)) continue;
        }
        bool na = e.eventMarker == "NA" || e.eventMarker == "NA_SIMPLE";
        if (f.scheme != 0) {
            int32_t eff = (e.temp_device_model == 572 || e.eventMarker == "NA_SIMPLE") ? 562 : e.temp_device_model;
            if (eff != f.scheme) {
                bool keep = e.eventSource == "APP" && ((f.scheme == 563 && !na) || (f.scheme == 562 && na));
                if (!keep) continue;
            }
        }
        bool deleted = e.eventSource == "DELETED";
        EventRowData r;
        r.worker = trim(name).empty() ? "--" : name;
        r.tag = (e.temp_tag.empty() || e.temp_tag == "0000000000") ? "--" : e.temp_tag;
        r.display_datetime = event_datetime_text(e.dateTime, f.date_format);
        r.raw_datetime = e.dateTime;
        r.id = std::to_string(e.id);
        r.marker = na ? "NA" : e.eventMarker;
        r.source = e.eventSource;
        if (e.eventType == "PowerON") {
            r.type_label = "Uruchomienie";
        } else if (e.eventType == "Date") {
            r.type_label = "Zmiana daty";
        } else if (e.eventType == "RFID") {
            const auto& m = e.eventMarker;
            r.type_label = na ? texts.event_na : m == "Start" ? texts.event_start : m == "Stop" ? texts.event_stop
                         : m == "Break" ? texts.event_break : m == "Remote" ? texts.event_remote : m;
        } else {
            r.type_label = e.eventType;
        }
        std::string recorder = "--";
        if (e.temp_device_model >= 1) {
            recorder = texts.model_display_name ? texts.model_display_name(e.temp_device_model, e.temp_device_connection)
                                                : "M" + std::to_string(e.temp_device_model);
            if (!e.temp_device_alias.empty() && e.temp_device_alias != recorder)
                recorder += " (" + e.temp_device_alias + ")";
        }
        std::vector<const std::string*> notes;
        if (e.eventSource == "USB") {
            r.origin = recorder;
        } else if (e.eventSource == "APP") {
            r.origin = "--";
            notes.push_back(&texts.added_manually);
        } else if (deleted) {
            r.origin = recorder;
            notes.push_back(&texts.deleted_manually);
        } else {
            r.origin = e.eventSource;
        }
        if (!valid) notes.push_back(&texts.invalid_event_date);
        if (e.eventType == "RFID" && e.eventMarker.empty()) notes.push_back(&texts.missing_event_marker);
        r.notes = join_notes(notes);
        if (deleted) {
            r.display_datetime = strike_through(r.display_datetime);
            r.origin = strike_through(r.origin);
            r.type_label = strike_through(r.type_label);
            if (r.tag != "--") r.tag = strike_through(r.tag);
            if (r.worker != "--") r.worker = strike_through(r.worker);
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

std::optional<int32_t> select_pending_row(const std::vector<EventRowData>& rows, std::string& pending,
                                          std::string& pending_2) {
    if (pending.empty() && pending_2.empty()) return std::nullopt;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!pending.empty() && rows[i].id == pending) {
            pending.clear();
            return static_cast<int32_t>(i);
        }
        if (!pending_2.empty() && rows[i].id == pending_2) {
            pending_2.clear();
            return static_cast<int32_t>(i);
        }
    }
    return std::nullopt;
}

std::vector<int32_t> worker_ids_for_names(const std::vector<std::string>& names, const std::vector<Worker>& workers,
                                          int32_t name_order) {
    std::unordered_map<std::string, int32_t> first;
    for (const auto& w : workers) first.try_emplace(format_display_name(w.firstName, w.lastName, name_order), static_cast<int32_t>(w.id));
    std::vector<int32_t> ids;
    ids.reserve(names.size());
    for (const auto& n : names) {
        auto it = first.find(n);
        ids.push_back(it == first.end() ? -1 : it->second);
    }
    return ids;
}

bool keep_or_reset_selection(std::vector<int32_t>& selected, size_t name_count) {
    if (name_count != 0 && selected.size() == name_count) return false;
    selected.assign(name_count, 0);
    return true;
}

std::string last_event_text(const std::vector<Event>& events, int32_t date_format) {
    const std::string* best = nullptr;
    for (const auto& e : events)
        if (!e.dateTime.empty() && (!best || e.dateTime >= *best)) best = &e.dateTime;
    return best ? event_datetime_text(*best, date_format) : "\xE2\x80\x94";
}

bool worker_matches_filter(const std::string& filter, const WorkerRowData& row) {
    if (filter.empty()) return true;
    for (const auto* s : {&row.display_name, &row.position, &row.department, &row.tags})
        if (to_lower(*s).find(filter) != std::string::npos) return true;
    return false;
}

bool tag_matches_filter(const std::string& filter, const TagRowData& row) {
    if (filter.empty()) return true;
    auto f = to_lower(filter);
    return to_lower(row.token).find(f) != std::string::npos || to_lower(row.worker_name).find(f) != std::string::npos;
}

}  // namespace vurnal::db
