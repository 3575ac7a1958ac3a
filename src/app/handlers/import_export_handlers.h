#pragma once
// The settings page's file operations: database export, import and backup
// restore, the worker list's export and imports, the log export and the
// company logo. UI thread only; the file dialogs block it while open.
#include "common/channel.h"
#include "db/commands.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <string>

namespace vurnal::globals {
class SettingsState;
}
namespace vurnal::window {
class MainWindow;
}

namespace vurnal::handlers {

// The stored company logo as a path: a relative name lies in the application folder.
std::optional<std::string> company_logo_path(const std::string& stored);

// Copies `from` to `to` through a temporary file beside `to` and a rename;
// the error text on failure.
std::optional<std::string> copy_file_whole(const std::string& from, const std::string& to);

class ImportExportHandlers {
public:
    ImportExportHandlers(globals::SettingsState* settings, window::MainWindow* window, Sender<db::DbCommand> db,
                         std::string log_path);

    void begin_db_export();
    void export_db(bool anonymised);
    void begin_db_import();
    void begin_backup_restore();
    void import_db(bool keep_devices);
    void export_workers();
    void import_workers();
    void import_workers_old();
    void export_logs();
    void import_logo();

    // Which button opened the import popup: true for the backup restore.
    bool restore_mode() const { return restore_mode_; }

private:
    void send(db::DbCommand command, const char* error_prefix);

    QPointer<globals::SettingsState> settings_;
    QPointer<window::MainWindow> window_;
    Sender<db::DbCommand> db_;
    std::string log_path_;
    bool restore_mode_ = false;
};

// Connects the file callbacks of the settings global (`settings_action_a`
// opens the export popup, `settings_action_b` the import popup,
// `settings_action_c` the import popup for a backup restore). `log_path` is
// the program's log file (vurnal.log in the application folder). The
// handlers live as long as the settings global.
std::shared_ptr<ImportExportHandlers> connect_import_export_handlers(globals::SettingsState& settings,
                                                                     window::MainWindow& window,
                                                                     Sender<db::DbCommand> db, std::string log_path);

}  // namespace vurnal::handlers
