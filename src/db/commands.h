#pragma once
// The message to the database worker: one struct per variant, in tag order.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vurnal::db {

using Date = std::chrono::year_month_day;

// Where a command names a worker by display name, `worker_id` (when the sender
// knows it) picks the worker; a display name shared by two workers is refused.
struct AddWorker { std::string first_name, last_name, position, department; };
struct EditWorker {
    std::string old_first_name, old_last_name, old_position, old_department;
    std::string first_name, last_name, position, department;
};
struct DeleteWorker { std::string first_name, last_name, position, department; };
struct AddEvent {
    std::optional<std::string> event_marker;
    std::string worker;
    std::string token;
    std::string event_type;
    std::string occurred_at;
    std::optional<int64_t> worker_id;
};
struct AddTag { std::optional<std::string> worker; std::string token; std::optional<int64_t> worker_id; };
struct AssignTag { bool confirmed = false; std::optional<std::string> worker; std::string token; std::optional<int64_t> worker_id; };
struct EditEvent {
    int64_t id = -1;
    std::string worker, token, event_type, occurred_at, event_marker;
    std::optional<int64_t> worker_id;
};
struct DeleteTag { std::string token; };
struct CheckAndDeleteTag { std::string token; };
// One fetched recorder entry: date-time, marker, event type, card token.
struct FetchedEntry { std::string date_time, marker, event_type, token; };
struct RegisterEvents { int32_t model = 0; std::vector<FetchedEntry> entries; std::string device_name; };
// `request` comes back with the answer, so that the asker can tell the
// answer to its latest question from a late one.
struct GetTagsForWorker { std::string worker; std::optional<int64_t> worker_id; uint64_t request = 0; };
struct DeleteEvent { int64_t id = -1; };

struct ReportOptions {
    int32_t scheme = 0;
    Date start{};
    Date end{};
    int64_t break_warning_minutes = 0;
    std::chrono::seconds work_limit{0};
    std::chrono::seconds second_limit{0};
};
struct ReportHeader { std::string line1, line2, line3, line4, line5; };
struct ReportFileOptions {
    bool option_a = false;
    bool option_b = false;
    int32_t option_number = 0;
    int32_t report_kind = 0;  // 1 = detailed
    double margin_top = 0, margin_right = 0, margin_bottom = 0, margin_left = 0;
    std::string path;
    std::string format;
    ReportHeader header;
};
struct GenerateReportTable { ReportOptions options; std::string worker; std::optional<int64_t> worker_id; };
// `worker_ids` go with `workers` by position (a missing or empty one: by name
// alone), so that workers who share a name are each found.
struct GenerateReportTableMulti {
    ReportOptions options;
    std::vector<std::string> workers;
    std::vector<std::optional<int64_t>> worker_ids;
};
struct GenerateEventTable {};
struct GenerateReportFile { ReportOptions options; ReportFileOptions file; std::string worker; std::optional<int64_t> worker_id; };
struct GenerateReportCombined {
    ReportOptions options;
    ReportFileOptions file;
    std::vector<std::string> workers;
    std::vector<std::optional<int64_t>> worker_ids;  // as in GenerateReportTableMulti
};
struct CheckDeviceTypes { Date from{}; Date to{}; std::vector<std::string> selected_workers; };
struct ExportDb { std::string path; };
struct ExportDbAnonymous { std::string path; };
struct CreateBackup { std::string reason; };
struct ImportDb { bool keep_devices = true; std::string path; };
struct ExportWorkers { std::string path; };
struct ImportWorkers { std::string path; };
struct InsertMac { int32_t model_number = 0; int32_t connection = 0; std::string mac; };
struct MergeUsbOtaIdentity { int32_t model_number = 0; int32_t row_code = 0; std::string old_identity, new_mac, row_text; };
struct DeleteDevice { std::string mac; };
struct DeleteDeviceIfUnused { std::string mac; };
struct UpdateAlias { std::string mac, alias; };
struct RefreshListCounts {};
struct SetNameOrder { int32_t name_order = 0; };
struct SyncEventSelectionFromReport { std::string worker, start, end; };
struct Shutdown {};

using DbCommand = std::variant<
    AddWorker, EditWorker, DeleteWorker, AddEvent, AddTag, AssignTag, EditEvent, DeleteTag,
    CheckAndDeleteTag, RegisterEvents, GetTagsForWorker, DeleteEvent, GenerateReportTable,
    GenerateReportTableMulti, GenerateEventTable, GenerateReportFile, GenerateReportCombined,
    CheckDeviceTypes, ExportDb, ExportDbAnonymous, CreateBackup, ImportDb, ExportWorkers,
    ImportWorkers, InsertMac, MergeUsbOtaIdentity, DeleteDevice, DeleteDeviceIfUnused, UpdateAlias,
    RefreshListCounts, SetNameOrder, SyncEventSelectionFromReport, Shutdown>;

static_assert(std::variant_size_v<DbCommand> == 33);

// The variant's name, for the senders' "Błąd wysyłania " log line.
const char* command_name(const DbCommand& cmd);

}  // namespace vurnal::db
