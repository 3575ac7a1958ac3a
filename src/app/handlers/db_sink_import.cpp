/*
 * Turns the database worker's import and export outcomes into popups. Each handler first writes
 * the popup's values into the settings state and then raises the matching show callback, so the
 * popup opens with the new values. show_popup uses the device model's window when it is alive, and
 * otherwise invokes the callback on the root the globals were built for. show_file_failure and
 * export_failed share fill_file_failure for the failure kind and reason. Every sink handler does
 * nothing when the sink has no globals.
 */
#include "db_sink.h"

#include "common/log.h"
#include "device_model.h"
#include "settings_state.h"
#include "shared_globals.h"
#include "window/main_window.h"

#include <QMetaObject>

namespace vurnal::handlers {
namespace {

// Raises a show callback of the main window: the window of the device model
// when there is one, else the root the globals were built for.
void show_popup(globals::SharedGlobals* globals, const std::shared_ptr<DeviceModel>& devices, const char* callback) {
    // The window path is taken only for a live window. A missing or dead window falls through to
    // the root, and with no globals or no root the callback is dropped without any sign.
    if (devices && devices->window() && devices->window()->alive()) {
        devices->window()->raise(callback);
        return;
    }
    if (QObject* root = globals ? globals->root() : nullptr)
        QMetaObject::invokeMethod(root, callback, Qt::DirectConnection);
}

void fill_file_failure(globals::SettingsState& settings, FileFailure kind, const std::string& reason) {
    // The kind is stored as a plain int. export_failed passes a db::ExportKind cast to
    // FileFailure, so that enumeration's value arrives here unchanged.
    settings.set_file_failure_kind(static_cast<int>(kind));
    settings.set_file_failure_reason(QString::fromStdString(reason));
}

}  // namespace

void show_file_failure(globals::SettingsState& settings, window::MainWindow* window, FileFailure kind,
                       const std::string& reason) {
    fill_file_failure(settings, kind, reason);
    if (window && window->alive()) window->raise("show_file_failure_popup");
}

// Outcomes of the imports: the popup's values first, then the popup.
// The import counts are kept as [added, unused (0), read, skipped].
void GlobalsDbSink::show_worker_import_result(std::string warning, db::WorkerImportCounts n) {
    if (!globals_) return;
    auto* s = globals_->settings_state();
    // Example: 5 added, 8 read and 3 already present give {5, 0, 8, 3}. The card counts put the
    // updated cards in the skipped slot.
    s->set_workers_import_counts({n.added_workers, 0, n.processed_workers, n.existing_workers});
    s->set_tags_import_counts({n.added_cards, 0, n.processed_cards, n.updated_cards});
    s->set_workers_import_text(QString::fromStdString(warning));
    show_popup(globals_, devices_, "show_import_done_popup");
}

void GlobalsDbSink::show_worker_import_format_error() {
    if (!globals_) return;
    show_popup(globals_, devices_, "show_import_format_error_popup");
}

void GlobalsDbSink::import_done(int32_t workers, int32_t cards, int32_t events) {
    if (!globals_) return;
    auto* s = globals_->settings_state();
    s->set_import_db_workers(workers);
    s->set_import_db_tags(cards);
    s->set_import_db_events(events);
    show_popup(globals_, devices_, "show_db_import_done_popup");
}

void GlobalsDbSink::import_failed(std::string text) {
    if (!globals_) return;
    globals_->settings_state()->set_import_db_message(QString::fromStdString(text));
    show_popup(globals_, devices_, "show_db_import_failed_popup");
}

void GlobalsDbSink::database_read_failed(std::string text) {
    if (!globals_) return;
    globals_->settings_state()->set_db_read_message(QString::fromStdString(text));
    show_popup(globals_, devices_, "show_db_read_failed_popup");
}

void GlobalsDbSink::export_failed(db::ExportKind kind, std::string reason) {
    if (!globals_) return;
    fill_file_failure(*globals_->settings_state(), static_cast<FileFailure>(kind), reason);
    show_popup(globals_, devices_, "show_file_failure_popup");
}

}  // namespace vurnal::handlers
