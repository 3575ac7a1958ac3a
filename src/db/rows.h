#pragma once
// Rows of the workers, tags and events tables, built on the UI thread from
// the lists the worker posted.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "db/records.h"

namespace vurnal::db {

struct WorkerRowData {
    std::string display_name, first_name, last_name, position, department, tags;
    int32_t tag_lines = 1;
};

struct TagRowData {
    std::string token;
    std::string worker_name;
    bool in_use = false;
};

struct EventRowData {
    std::string display_datetime, raw_datetime, id, marker, source, notes, origin, tag, type_label, worker;
};

// The events page's filters, read once per rebuild.
struct EventFilter {
    int32_t from_day = 1, from_month = 1, from_year = 1970;
    int32_t to_day = 31, to_month = 12, to_year = 9999;
    int32_t scheme = 0;       // 0 none, 562 simple, 563 typed
    int32_t kind_filter = 0;  // 0 card events, 1 Date/PowerON, else all
    // The chosen workers: by id, and by display name those the page knows no id of.
    std::vector<int64_t> selected_worker_ids;
    std::vector<std::string> selected_workers;
    int32_t name_order = 0;
    int32_t date_format = 0;
};

// Texts of the current language and the recorder naming of the device screens.
struct EventRowTexts {
    std::string event_na = "Start/Stop";
    std::string event_start = "Pocz./wznowienie pracy";
    std::string event_stop = "Koniec pracy";
    std::string event_break = "Początek przerwy";
    std::string event_remote = "Wyj. służbowe";
    std::string added_manually = "Dodane ręcznie";
    std::string deleted_manually = "Usunięte ręcznie";
    std::string invalid_event_date = "Nieprawidłowa data — pominięto w raportach";
    std::string missing_event_marker = "Brak oznaczenia zdarzenia — pominięto w raportach";
    std::function<std::string(int32_t model, int32_t connection)> model_display_name;
};

std::vector<WorkerRowData> build_worker_rows(const std::vector<Worker>& workers, int32_t name_order);
std::vector<TagRowData> build_tag_rows(const std::vector<TagEntry>& tags, int32_t name_order,
                                       const std::vector<Event>& events);

// Facts of one posted event list that hold for as long as the list: where
// the events with an invalid time text are, and whether the list runs newest
// first by its time texts, so that a date range is one stretch of it.
struct EventListIndex {
    std::vector<uint32_t> invalid;  // positions of events whose time text is not valid
    bool newest_first = false;
};
EventListIndex index_event_list(const std::vector<Event>& events);

// Positions of the events that pass the page's filters, in list order. An
// invalid range passes nothing and logs its error line once. With the
// list's index, a list that runs newest first is searched for the range's
// stretch instead of being walked whole.
std::vector<uint32_t> select_event_rows(const std::vector<Event>& events, const EventFilter& filter,
                                        const EventListIndex* index = nullptr);
// The row of one event that passed the filters.
EventRowData build_event_row(const Event& event, const EventFilter& filter, const EventRowTexts& texts);
// select_event_rows and build_event_row for every event that passes.
std::vector<EventRowData> build_event_rows(const std::vector<Event>& events, const EventFilter& filter,
                                           const EventRowTexts& texts);

// Columns of the events table a sort can order by: the shown worker, card,
// type, source and notes texts and the stored time.
enum class EventSortColumn { worker, tag, time, type, origin, notes };
// `rows` (positions in `events`) stably ordered by the UTF-8 bytes of one
// column's text as build_event_row writes it (the time column by the stored
// time text), ascending or descending.
void sort_event_rows(const std::vector<Event>& events, std::vector<uint32_t>& rows, EventSortColumn column,
                     bool ascending, const EventFilter& filter, const EventRowTexts& texts);

// Index of the first row whose id equals one of the pending ids; the matched id is cleared.
std::optional<int32_t> select_pending_row(const std::vector<EventRowData>& rows, std::string& pending,
                                          std::string& pending_2);

// Ids parallel to the display names: the first worker whose name matches, else -1.
std::vector<int32_t> worker_ids_for_names(const std::vector<std::string>& names, const std::vector<Worker>& workers,
                                          int32_t name_order);
// The selection stays when it still has one entry per name (and there are names);
// otherwise it becomes all zeros. Returns whether it was reset.
bool keep_or_reset_selection(std::vector<int32_t>& selected, size_t name_count);
// The settings page's latest event: the largest non-empty occurred_at, shown as
// in the events table, or "—" when there is none.
std::string last_event_text(const std::vector<Event>& events, int32_t date_format);

bool worker_matches_filter(const std::string& filter, const WorkerRowData& row);
bool tag_matches_filter(const std::string& filter, const TagRowData& row);

}  // namespace vurnal::db
