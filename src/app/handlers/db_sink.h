#pragma once
// The database worker's results applied to the UI globals: the lists after
// every command, the replies to worker commands, the device rows and the
// outcome of a backup. UI thread only.
#include "db/sink.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <string>

namespace vurnal::globals {
class SettingsState;
class SharedGlobals;
class WorkersState;
}  // namespace vurnal::globals
namespace vurnal::window {
class MainWindow;
}

namespace vurnal::handlers {

class DeviceModel;

// The failures the file failure popup tells apart; the database exports
// keep the numbers of their db::ExportKind.
enum class FileFailure : int {
    DatabaseExport = 0,
    AnonymisedExport = 1,
    WorkersExport = 2,
    LogExport = 3,
    SettingsNotSaved = 4,
};
// Fills the popup's values and raises `show_file_failure_popup` on the window.
void show_file_failure(globals::SettingsState& settings, window::MainWindow* window, FileFailure kind,
                       const std::string& reason);

// The workers page's visible rows: the rows of `all_worker_rows` whose display
// name, position, department or card tokens hold the filter (case-insensitive).
void filter_worker_rows(globals::WorkersState& state, const QString& filter);

class GlobalsDbSink : public db::DbUiSink {
public:
    explicit GlobalsDbSink(globals::SharedGlobals* globals);

    // The device rows go to this model once the device side exists.
    void set_device_model(std::shared_ptr<DeviceModel> model) { devices_ = std::move(model); }
    // The daily automatic backup was sent: `date` is stored as the last
    // automatic backup date when the worker reports it written.
    void expect_daily_backup(std::string date) { daily_backup_date_ = std::move(date); }

    void refresh_lists(std::shared_ptr<const db::UiLists> lists) override;
    void device_rows(std::vector<db::DeviceRow> rows) override;
    void device_row_update(std::string mac, int32_t row_code, std::string row_text) override;
    void on_worker_added(std::string display_name) override;
    void on_worker_deleted() override;
    void on_tag_saved(std::string token) override;
    void on_tag_deleted() override;
    void on_tag_delete_blocked_events() override;
    void on_tag_delete_blocked_assigned(std::string token) override;
    void ask_tag_reassignment(std::string token, std::string worker) override;
    void show_worker_tags(uint64_t request, std::vector<std::string> tokens) override;
    void event_not_saved(db::EventSaveFailure failure) override;
    void show_list_counts(int32_t workers, int32_t events, int32_t cards) override;
    void show_worker_import_result(std::string warning, db::WorkerImportCounts counts) override;
    void show_worker_import_format_error() override;
    void registered_events(int32_t accepted, int32_t rejected) override;
    void register_failed() override;
    void report_table_reply(db::ReportRowsPtr rows, std::string worker) override;
    void report_table_multi_reply(db::ReportRowsPtr rows) override;
    void event_selection_reply(std::string event_id) override;
    void first_name_reply(std::string name) override;
    void device_type(int32_t model) override;
    void import_done(int32_t workers, int32_t cards, int32_t events) override;
    void import_failed(std::string text) override;
    void database_read_failed(std::string text) override;
    void identity_merged(std::string old_identity, std::string new_mac) override;
    void identity_merge_failed(std::string old_identity, std::string text) override;
    void backup_finished(std::string reason, bool ok) override;
    void export_failed(db::ExportKind kind, std::string reason) override;

private:
    QPointer<globals::SharedGlobals> globals_;
    std::shared_ptr<DeviceModel> devices_;
    std::optional<std::string> daily_backup_date_;
};

}  // namespace vurnal::handlers
