/*
 * Turns the in-memory lists into the rows the UI tables show. Worker and card rows are built
 * directly. Event rows go through select_event_rows, which applies a PreparedFilter on kind,
 * selected workers, a date range kept as year-first text and the scheme. When index_event_list
 * found the list newest first, the scan is narrowed by binary search on the date, while events
 * with an invalid time text are still visited. build_event_row makes the display texts and strikes
 * through deleted events. sort_event_rows reorders the selected indexes by keys from SortKeys,
 * which builds the same texts and keeps each one once per distinct source.
 */
#include "db/rows.h"

#include "common/collation.h"

#include <algorithm>
#include <numeric>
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
        // The tokens are joined by newlines. tag_lines is the token count but never below 1, so 0
        // tokens give 1 line and 3 tokens give 3.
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
    // A card is marked used when its token equals the card token of any event. The views point
    // into the events' texts, which outlive this function.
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

bool check_range_date(int32_t d, int32_t m, int32_t y, const char* month_msg, const char* date_msg) {
    auto log = vurnal::log::get("db");
    // The month is checked on its own so that its error gets a separate message.
    if (m < 1 || m > 12) {
        log->error("{}{}", month_msg, "miesiąc poza zakresem 1-12");
        return false;
    }
    // The day is clamped at 0 before the unsigned cast, so a negative day cannot wrap into a valid
    // one; d < 1 then rejects it. For example, day 31 in month 4 fails ymd.ok().
    year_month_day ymd{year(y), month(static_cast<unsigned>(m)), day(static_cast<unsigned>(std::max(d, 0)))};
    if (y < -9999 || y > 9999 || d < 1 || !ymd.ok()) {
        log->error("{}{}", date_msg, "dzień poza zakresem miesiąca");
        return false;
    }
    return true;
}

std::string join_notes(const std::vector<const std::string*>& parts) {
    std::string out;
    for (auto* p : parts) {
        if (!out.empty()) out += "; ";
        out += *p;
    }
    return out;
}

bool is_system(const Event& e) { return e.eventType == "Date" || e.eventType == "PowerON"; }
bool is_na(const Event& e) { return e.eventMarker == "NA" || e.eventMarker == "NA_SIMPLE"; }

// The worker's name in the table's name order: a view of the stored name, or
// of `buffer` when the order moves the last word to the front.
std::string_view display_name(const Event& e, int32_t name_order, std::string& buffer) {
    // With name order 0 the stored text is returned unchanged. Otherwise the last word moves to
    // the front: "A B C" becomes "C A B". A name without a space is returned as it is.
    const std::string_view full = e.temp_workerName;
    if (name_order == 0) return full;
    const auto p = full.rfind(' ');
    if (p == std::string_view::npos) return full;
    buffer.assign(full.substr(p + 1)).append(" ").append(full.substr(0, p));
    return buffer;
}

bool blank(std::string_view s) {
    // Only the six ASCII whitespace characters count, and an empty text is blank.
    for (char c : s)
        if (!(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v')) return false;
    return true;
}

// The date part of a time text; a text shorter than ten characters is returned whole.
std::string_view first_ten(std::string_view t) { return t.substr(0, 10); }

// The page's filters of one rebuild: the range as year-first date texts (a
// valid time text begins with its date in that form) and the selected names.
class PreparedFilter {
public:
    // The filter is held by reference, and selected_ holds views of its names, so `f` must outlive
    // the PreparedFilter.
    explicit PreparedFilter(const EventFilter& f)
        : f_(f),
          selected_(f.selected_workers.begin(), f.selected_workers.end()),
          selected_ids_(f.selected_worker_ids.begin(), f.selected_worker_ids.end()) {
        // The range is the same for every event: checked (and a bad one logged) once.
        usable_ = check_range_date(f.from_day, f.from_month, f.from_year, "Nieprawidłowy miesiąc daty startowej: ",
                                   "Nieprawidłowa data startowa: ") &&
                  check_range_date(f.to_day, f.to_month, f.to_year, "Nieprawidłowy miesiąc daty końcowej: ",
                                   "Nieprawidłowa data końcowa: ");
        if (!usable_) return;
        // Time texts have four-digit years, so a year before 0 bounds nothing
        // from below and admits nothing from above.
        if (f.from_year >= 0) low_ = fmt::format("{:04}-{:02}-{:02}", f.from_year, f.from_month, f.from_day);
        // With a negative end year no valid-dated event can be in range.
        no_valid_date_ = f.to_year < 0;
        if (!no_valid_date_) high_ = fmt::format("{:04}-{:02}-{:02}", f.to_year, f.to_month, f.to_day);
    }

    bool usable() const { return usable_; }
    std::string_view low() const { return low_; }
    std::string_view high() const { return high_; }
    bool no_valid_date() const { return no_valid_date_; }

    bool in_range(const Event& e) const {
        if (no_valid_date_) return false;
        const auto day = first_ten(e.dateTime);
        // Both ends are inclusive. The comparison is textual, and it matches chronological order
        // because every day is a zero-padded year-month-day text.
        return day >= low_ && day <= high_;
    }

    // kind_filter 0 hides system events and 1 keeps only those. Worker selection is ignored for
    // kind 1; otherwise, with nothing selected, only events without a worker pass. Events with an
    // invalid time skip the range test. A non-zero scheme keeps events whose effective model
    // equals it. For example, under scheme 562 a USB event of model 572 passes, and under 563 an
    // APP Start event of model -1 passes through the APP rule.
    bool passes(const Event& e, bool valid) const {
        const bool system = is_system(e);
        if (f_.kind_filter == 0 && system) return false;
        if (f_.kind_filter == 1 && !system) return false;
        if (f_.kind_filter != 1) {
            if (!selected_.empty() || !selected_ids_.empty()) {
                // Workers who share a name are told apart by id.
                const bool chosen = (e.workerID && selected_ids_.count(*e.workerID)) ||
                                    (!selected_.empty() && selected_.count(display_name(e, f_.name_order, name_buffer_)));
                if (!chosen) return false;
            } else if (e.workerID) {
                return false;
            }
        }
        if (valid && !in_range(e)) return false;
        if (f_.scheme != 0) {
            const bool na = is_na(e);
            const int32_t eff = (e.temp_device_model == 572 || e.eventMarker == "NA_SIMPLE") ? 562 : e.temp_device_model;
            if (eff != f_.scheme) {
                const bool keep = e.eventSource == "APP" && ((f_.scheme == 563 && !na) || (f_.scheme == 562 && na));
                if (!keep) return false;
            }
        }
        return true;
    }

private:
    const EventFilter& f_;
    std::unordered_set<std::string_view> selected_;
    std::unordered_set<int64_t> selected_ids_;
    std::string low_, high_;
    bool usable_ = false;
    bool no_valid_date_ = false;
    // Mutable because passes() is const. display_name writes into it, and the returned view is
    // used at once in the lookup.
    mutable std::string name_buffer_;
};

// The type column's text, before a deleted event's strike-through.
std::string type_label_of(const Event& e, const EventRowTexts& texts) {
    // Date and PowerON get fixed labels, and any other non-RFID type shows its own text. RFID
    // events are labelled by marker, with both NA markers sharing event_na and an unknown marker
    // shown as is.
    if (e.eventType == "PowerON") return "Uruchomienie";
    if (e.eventType == "Date") return "Zmiana daty";
    if (e.eventType != "RFID") return e.eventType.str();
    const auto& m = e.eventMarker;
    return is_na(e) ? texts.event_na : m == "Start" ? texts.event_start : m == "Stop" ? texts.event_stop
         : m == "Break" ? texts.event_break : m == "Remote" ? texts.event_remote : m.str();
}

std::string recorder_label_of(const Event& e, const EventRowTexts& texts) {
    // Any model below 1, including -1 for no recorder, shows "--". Otherwise the alias is appended
    // unless it equals the name, so model 5 with alias "Hall" and no name callback gives "M5
    // (Hall)".
    if (e.temp_device_model < 1) return "--";
    std::string recorder = texts.model_display_name ? texts.model_display_name(e.temp_device_model, e.temp_device_connection)
                                                    : "M" + std::to_string(e.temp_device_model);
    if (!e.temp_device_alias.empty() && e.temp_device_alias != recorder) recorder.append(" (").append(e.temp_device_alias.view()).append(")");
    return recorder;
}

// Origin column text and the first remark.
std::string origin_of(const Event& e, const EventRowTexts& texts, const std::string** remark) {
    *remark = nullptr;
    // USB and DELETED events show their recorder and APP events show "--". Any other source is
    // shown as stored, without a remark. The remark points into `texts`, so it lives as long as
    // they do.
    if (e.eventSource == "USB") return recorder_label_of(e, texts);
    if (e.eventSource == "APP") {
        *remark = &texts.added_manually;
        return "--";
    }
    if (e.eventSource == "DELETED") {
        *remark = &texts.deleted_manually;
        return recorder_label_of(e, texts);
    }
    return e.eventSource.str();
}

// Notes come in a fixed order: the source remark, then the invalid date, then a missing marker on
// an RFID event.
std::string notes_of(const Event& e, const EventRowTexts& texts, const std::string* remark, bool valid) {
    std::vector<const std::string*> notes;
    if (remark) notes.push_back(remark);
    if (!valid) notes.push_back(&texts.invalid_event_date);
    if (e.eventType == "RFID" && e.eventMarker.empty()) notes.push_back(&texts.missing_event_marker);
    return join_notes(notes);
}

}  // namespace

// newest_first stays true while no adjacent pair rises in raw text order, invalid texts included.
// An empty list gives true with no invalid entries.
EventListIndex index_event_list(const std::vector<Event>& events) {
    EventListIndex index;
    index.newest_first = true;
    for (size_t i = 0; i < events.size(); ++i) {
        if (!is_valid_time_text(events[i].dateTime)) index.invalid.push_back(static_cast<uint32_t>(i));
        if (i > 0 && events[i - 1].dateTime < events[i].dateTime) index.newest_first = false;
    }
    return index;
}

// The indexes are returned in list order. Without an index, or when the list is not newest first,
// every event is tested.
std::vector<uint32_t> select_event_rows(const std::vector<Event>& events, const EventFilter& f,
                                        const EventListIndex* index) {
    std::vector<uint32_t> rows;
    if (events.empty()) return rows;
    const PreparedFilter pf(f);
    if (!pf.usable()) return rows;
    const auto take = [&](size_t i, bool valid) {
        if (pf.passes(events[i], valid)) rows.push_back(static_cast<uint32_t>(i));
    };
    if (!index || !index->newest_first) {
        rows.reserve(events.size() / 4);
        for (size_t i = 0; i < events.size(); ++i) take(i, is_valid_time_text(events[i].dateTime));
        return rows;
    }
    // Newest first: the dates of the range are one stretch; an event with an
    // invalid time text is listed wherever it stands.
    size_t begin = events.size(), end = events.size();
    if (!pf.no_valid_date()) {
        // partition_point needs the list partitioned by each predicate, which a newest-first order
        // provides. `after` is the first event on or before the high day, and `before` is the
        // first one before the low day.
        const auto after = std::partition_point(events.begin(), events.end(),
                                                [&](const Event& e) { return first_ten(e.dateTime) > pf.high(); });
        const auto before = std::partition_point(after, events.end(),
                                                 [&](const Event& e) { return first_ten(e.dateTime) >= pf.low(); });
        begin = static_cast<size_t>(after - events.begin());
        end = static_cast<size_t>(before - events.begin());
    }
    rows.reserve(end - begin + index->invalid.size());
    auto invalid = index->invalid.begin();
    // Invalid events before the stretch are taken first, then the stretch, then the rest, so the
    // result keeps list order.
    for (; invalid != index->invalid.end() && *invalid < begin; ++invalid) take(*invalid, false);
    for (size_t i = begin; i < end; ++i) take(i, is_valid_time_text(events[i].dateTime));
    for (; invalid != index->invalid.end(); ++invalid)
        if (*invalid >= end) take(*invalid, false);
    return rows;
}

EventRowData build_event_row(const Event& e, const EventFilter& f, const EventRowTexts& texts) {
    const bool valid = is_valid_time_text(e.dateTime);
    const bool deleted = e.eventSource == "DELETED";
    std::string buffer;
    const std::string_view name = display_name(e, f.name_order, buffer);
    EventRowData r;
    r.worker = blank(name) ? "--" : std::string(name);
    // An empty token and this fixed token both show as "--".
    r.tag = (e.temp_tag.empty() || e.temp_tag == "0000000000") ? std::string("--") : e.temp_tag.str();
    r.display_datetime = event_datetime_text(e.dateTime, f.date_format);
    r.raw_datetime = e.dateTime;
    r.id = std::to_string(e.id);
    // NA_SIMPLE is shown as NA.
    r.marker = is_na(e) ? std::string("NA") : e.eventMarker.str();
    r.source = e.eventSource;
    r.type_label = type_label_of(e, texts);
    const std::string* remark = nullptr;
    r.origin = origin_of(e, texts, &remark);
    r.notes = notes_of(e, texts, remark, valid);
    // For a deleted event the date, origin and type are struck through, as are the tag and worker
    // unless they are "--". The notes are left plain.
    if (deleted) {
        r.display_datetime = strike_through(r.display_datetime);
        r.origin = strike_through(r.origin);
        r.type_label = strike_through(r.type_label);
        if (r.tag != "--") r.tag = strike_through(r.tag);
        if (r.worker != "--") r.worker = strike_through(r.worker);
    }
    return r;
}

std::vector<EventRowData> build_event_rows(const std::vector<Event>& events, const EventFilter& f,
                                           const EventRowTexts& texts) {
    std::vector<EventRowData> rows;
    // No index is passed, so this always takes the full scan.
    const auto selected = select_event_rows(events, f);
    rows.reserve(selected.size());
    for (uint32_t i : selected) rows.push_back(build_event_row(events[i], f, texts));
    return rows;
}

namespace {

// Texts a sort compares. Most are the stored texts themselves; the others are
// made once per distinct source text and kept while the sort runs.
class SortKeys {
public:
    // The returned views point into this object's maps or into the events, so a key is valid only
    // while both live.
    SortKeys(const EventFilter& f, const EventRowTexts& texts) : f_(f), texts_(texts) {}

    std::string_view key(const Event& e, EventSortColumn column) {
        const bool deleted = e.eventSource == "DELETED";
        switch (column) {
        case EventSortColumn::time: return e.dateTime;
        case EventSortColumn::worker: {
            // Fast path: with name order 0 and a live event, the key is the stored name itself,
            // without any copy.
            if (f_.name_order == 0 && !deleted) return blank(e.temp_workerName) ? "--" : std::string_view(e.temp_workerName);
            // Deleted events get a separate map, because the same name yields a struck-through key
            // for them.
            return memo(deleted ? struck_names_ : names_, e.temp_workerName, [&] {
                std::string buffer;
                const std::string_view name = display_name(e, f_.name_order, buffer);
                if (blank(name)) return std::string("--");
                return deleted ? strike_through(name) : std::string(name);
            });
        }
        case EventSortColumn::tag:
            if (e.temp_tag.empty() || e.temp_tag == "0000000000") return "--";
            if (!deleted) return e.temp_tag.view();
            return memo(struck_tags_, e.temp_tag, [&] { return strike_through(e.temp_tag.view()); });
        case EventSortColumn::type:
            // The parts are joined with a \x1f separator so that different type and marker pairs,
            // and the deleted flag, cannot join into the same key.
            return memo(types_, e.eventType.str() + '\x1f' + e.eventMarker.str() + (deleted ? "\x1f" "d" : ""), [&] {
                const std::string label = type_label_of(e, texts_);
                return deleted ? strike_through(label) : label;
            });
        case EventSortColumn::origin: {
            // These four values are all that origin_of reads. The deleted flag follows from the
            // source, so it needs no field of its own.
            const OriginKey source{e.eventSource, e.temp_device_alias, e.temp_device_model, e.temp_device_connection};
            auto it = origins_.find(source);
            if (it == origins_.end()) {
                const std::string* remark = nullptr;
                const std::string origin = origin_of(e, texts_, &remark);
                it = origins_.emplace(source, deleted ? strike_through(origin) : origin).first;
            }
            return it->second;
        }
        case EventSortColumn::notes: {
            const bool valid = is_valid_time_text(e.dateTime);
            const bool no_marker = e.eventType == "RFID" && e.eventMarker.empty();
            // The notes depend only on the source's remark, the validity of the time and a missing
            // RFID marker, so those three make the key.
            return memo(notes_, e.eventSource.str() + (valid ? "\x1f" "v" : "\x1f" "i") + (no_marker ? "m" : ""), [&] {
                const std::string* remark = nullptr;
                (void)origin_of(e, texts_, &remark);
                return notes_of(e, texts_, remark, valid);
            });
        }
        }
        return {};
    }

private:
    // A recorder's label depends on these alone (texts of the stored event).
    struct OriginKey {
        std::string_view source, alias;
        int32_t model, connection;
        bool operator==(const OriginKey&) const = default;
    };
    struct OriginHash {
        size_t operator()(const OriginKey& k) const {
            // The two text hashes and the two numbers are combined with small multipliers into one
            // value.
            const size_t h = std::hash<std::string_view>{}(k.source) * 31 + std::hash<std::string_view>{}(k.alias);
            return h * 31 + static_cast<size_t>(k.model) * 7 + static_cast<size_t>(k.connection);
        }
    };

    // The keys of these maps are texts of the events, which outlive the sort.
    template <class Key, class Make>
    std::string_view memo(std::unordered_map<Key, std::string>& map, const Key& source, Make make) {
        auto it = map.find(source);
        // make() runs only on the first sighting of a key. References into a std::unordered_map
        // stay valid across later inserts, so earlier views remain usable.
        if (it == map.end()) it = map.emplace(source, make()).first;
        return it->second;
    }
    template <class Make>
    std::string_view memo(std::unordered_map<std::string_view, std::string>& map, const SharedText& source,
                          Make make) {
        return memo(map, source.view(), make);
    }

    const EventFilter& f_;
    const EventRowTexts& texts_;
    std::unordered_map<std::string_view, std::string> names_, struck_names_, struck_tags_;
    std::unordered_map<std::string, std::string> types_, notes_;
    std::unordered_map<OriginKey, std::string, OriginHash> origins_;
};

}  // namespace

// Each row's key is computed once. A permutation of positions is then sorted stably, so rows with
// equal keys keep their previous order. Fewer than two rows need nothing.
void sort_event_rows(const std::vector<Event>& events, std::vector<uint32_t>& rows, EventSortColumn column,
                     bool ascending, const EventFilter& f, const EventRowTexts& texts) {
    if (rows.size() < 2) return;
    SortKeys keys(f, texts);
    std::vector<std::string_view> key(rows.size());
    for (size_t r = 0; r < rows.size(); ++r) key[r] = keys.key(events[rows[r]], column);
    std::vector<uint32_t> order(rows.size());
    std::iota(order.begin(), order.end(), uint32_t{0});
    if (column == EventSortColumn::time) {
        // Stamps, year first: their bytes are their order.
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            // Descending order swaps the arguments instead of negating them, which keeps equal
            // keys in place under stable_sort.
            return ascending ? key[a] < key[b] : key[b] < key[a];
        });
    } else {
        // Texts in the interface language's order, each distinct text keyed once.
        const std::vector<uint32_t> rank = collation_ranks(key);
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            return ascending ? rank[a] < rank[b] : rank[b] < rank[a];
        });
    }
    std::vector<uint32_t> sorted(rows.size());
    for (size_t r = 0; r < order.size(); ++r) sorted[r] = rows[order[r]];
    rows = std::move(sorted);
}

// Returns the first row whose id matches either pending id and clears only the id that matched, so
// the other stays for a later call. For example, with pending "7", pending_2 "9" and rows 9, 7,
// the result is 0 and pending_2 is cleared.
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
    // try_emplace keeps the first worker with a given display name, so a duplicate name maps to
    // the earliest id in the list. The ids are narrowed to int32.
    for (const auto& w : workers) first.try_emplace(format_display_name(w.firstName, w.lastName, name_order), static_cast<int32_t>(w.id));
    std::vector<int32_t> ids;
    ids.reserve(names.size());
    for (const auto& n : names) {
        auto it = first.find(n);
        // A name that matches no worker gives -1 in its place.
        ids.push_back(it == first.end() ? -1 : it->second);
    }
    return ids;
}

bool keep_or_reset_selection(std::vector<int32_t>& selected, size_t name_count) {
    // The selection is kept only when it has one entry per name and there are names. Otherwise
    // every entry is reset to 0: for example, 3 entries for 4 names become four zeros, and true is
    // returned.
    if (name_count != 0 && selected.size() == name_count) return false;
    selected.assign(name_count, 0);
    return true;
}

std::string last_event_text(const std::vector<Event>& events, int32_t date_format) {
    const TimeText* best = nullptr;
    for (const auto& e : events)
        if (!e.dateTime.empty() && (!best || e.dateTime >= *best)) best = &e.dateTime;
    return best ? event_datetime_text(*best, date_format) : "\xE2\x80\x94";
}

bool worker_matches_filter(const std::string& filter, const WorkerRowData& row) {
    if (filter.empty()) return true;
    // Each row text is lowered before the search, but the filter is used exactly as passed, unlike
    // in tag_matches_filter.
    for (const auto* s : {&row.display_name, &row.position, &row.department, &row.tags})
        if (to_lower(*s).find(filter) != std::string::npos) return true;
    return false;
}

bool tag_matches_filter(const std::string& filter, const TagRowData& row) {
    if (filter.empty()) return true;
    // Both the filter and the row texts are lowered, so the match ignores case on both sides.
    auto f = to_lower(filter);
    return to_lower(row.token).find(f) != std::string::npos || to_lower(row.worker_name).find(f) != std::string::npos;
}

}  // namespace vurnal::db
