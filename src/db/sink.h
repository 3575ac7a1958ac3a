#pragma once
// The UI side of the database worker's results. Every method runs on the UI
// thread, called by a closure that the worker queued with post_to_ui.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/records.h"
#include "db/report_seam.h"

namespace vurnal::db {

using EventList = std::shared_ptr<const std::vector<Event>>;

// The lists posted after a change: display names, workers, cards, events.
// Shared read-only between the worker and the UI thread; the event list is
// shared between postings while no command touched what it shows.
struct UiLists {
    std::vector<std::string> names;
    std::vector<Worker> workers;
    std::vector<TagEntry> tags;
    EventList events = std::make_shared<const std::vector<Event>>();
};

// A recorder as stored; the UI completes the rest of its device row.
struct DeviceRow {
    std::string mac;
    std::string alias;
    int32_t model_number = 0;
    int32_t connection = 0;
};

struct WorkerImportCounts {
    int32_t added_workers = 0;
    int32_t added_cards = 0;
    int32_t processed_workers = 0;
    int32_t existing_workers = 0;
    int32_t processed_cards = 0;
    int32_t updated_cards = 0;
};

// Why an event the user added or corrected was not stored: the corrected
// event was deleted or restored since the dialog opened, or anything else.
enum class EventSaveFailure { event_changed, failed };

// The file exports the worker writes; a failed one is told to the user.
enum class ExportKind : int32_t { Database = 0, Anonymised = 1, Workers = 2 };

class DbUiSink {
public:
    virtual ~DbUiSink() = default;
    virtual void refresh_lists(std::shared_ptr<const UiLists> lists) = 0;
    virtual void device_rows(std::vector<DeviceRow> rows) = 0;
    virtual void device_row_update(std::string mac, int32_t row_code, std::string row_text) = 0;
    virtual void on_worker_added(std::string display_name) = 0;
    virtual void on_worker_deleted() = 0;
    virtual void on_tag_saved(std::string token) = 0;
    virtual void on_tag_deleted() = 0;
    virtual void on_tag_delete_blocked_events() = 0;
    virtual void on_tag_delete_blocked_assigned(std::string token) = 0;
    virtual void ask_tag_reassignment(std::string token, std::string worker) = 0;
    // The cards of the worker asked for by GetTagsForWorker `request`.
    virtual void show_worker_tags(uint64_t request, std::vector<std::string> tokens) = 0;
    // An added or corrected event was not stored.
    virtual void event_not_saved(EventSaveFailure failure) = 0;
    virtual void show_list_counts(int32_t workers, int32_t events, int32_t cards) = 0;
    virtual void show_worker_import_result(std::string warning, WorkerImportCounts counts) = 0;
    virtual void show_worker_import_format_error() = 0;
    virtual void registered_events(int32_t accepted, int32_t rejected) = 0;
    virtual void register_failed() = 0;
    virtual void report_table_reply(ReportRowsPtr rows, std::string worker) = 0;
    virtual void report_table_multi_reply(ReportRowsPtr rows) = 0;
    virtual void event_selection_reply(std::string event_id) = 0;
    virtual void first_name_reply(std::string name) = 0;
    virtual void device_type(int32_t model) = 0;
    virtual void import_done(int32_t workers, int32_t cards, int32_t events) = 0;
    virtual void import_failed(std::string text) = 0;
    // The start met a database whose lists (or part of whose schema) could not
    // be read; the worker goes on with what it can. The failures, for the window.
    virtual void database_read_failed(std::string text) = 0;
    virtual void identity_merged(std::string old_identity, std::string new_mac) = 0;
    virtual void identity_merge_failed(std::string old_identity, std::string text) = 0;
    // Outcome of CreateBackup, so that the caller records a backup date only after a success.
    virtual void backup_finished(std::string reason, bool ok) = 0;
    // An export that wrote nothing under the chosen name; `reason` says why.
    virtual void export_failed(ExportKind kind, std::string reason) = 0;
};

}  // namespace vurnal::db
