/*
 * Runs the settings page's file operations. Each handler opens a file dialog, then either sends a
 * database command over the channel or copies a file itself, as for the log and the logo. The
 * database import and the backup restore share one options popup: begin_db_import and
 * begin_backup_restore set restore_mode_, and import_db reads it and clears it. Without either
 * call first, import_db runs as a plain import. connect_import_export_handlers builds a single
 * shared handler object and wires every settings signal to it.
 */
#include "import_export_handlers.h"

#include "app_paths.h"
#include "db_sink.h"
#include "common/file_sync.h"
#include "common/log.h"
#include "file_choices.h"
#include "settings_state.h"
#include "window/main_window.h"

#include <QFile>
#include <QString>

#include <filesystem>

namespace vurnal::handlers {
namespace {

namespace fs = std::filesystem;
using app::FileFilter;

const std::vector<FileFilter>& db_filter() {
    static const std::vector<FileFilter> f{{"Baza danych", {"db"}}};
    return f;
}
const std::vector<FileFilter>& csv_filter() {
    static const std::vector<FileFilter> f{{"Plik Oddzielany przecinkami", {"csv"}}};
    return f;
}

// Decodes UTF-8 with the explicit size, so the whole string is converted, embedded NULs included.
QString q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The text after the file name's last dot, when that dot is not its first
// character and the text is valid UTF-8.
std::optional<std::string> extension_of(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    const auto dot = name.rfind('.');
    // For example, "a.b.png" gives "png", while ".png" (dot first) and "logo." (nothing after the
    // dot) give none.
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return std::nullopt;
    std::string ext = name.substr(dot + 1);
    // Invalid UTF-8 does not survive decoding and re-encoding unchanged, so any mismatch rejects
    // the extension.
    if (q(ext).toUtf8().toStdString() != ext) return std::nullopt;
    return ext;
}

bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    // The error_code form never throws, and any lookup error counts as not the same file.
    return fs::equivalent(a, b, ec) && !ec;
}

}  // namespace

std::optional<std::string> company_logo_path(const std::string& stored) {
    // An empty name gives no path, and an absolute path is kept as it is. A relative name such as
    // "company_image.png" is joined to the application folder, or gives no path when the folder is
    // unknown.
    if (stored.empty()) return std::nullopt;
    if (fs::path(stored).is_absolute()) return stored;
    auto folder = app::app_folder();
    if (!folder) return std::nullopt;
    return (fs::path(*folder) / stored).string();
}

std::optional<std::string> copy_file_whole(const std::string& from, const std::string& to) {
    // This is checked before anything is read, so a file is never written over itself. No value
    // means success, here and in the write below.
    if (same_file(from, to)) return std::string("source and target are the same file");
    QFile in(q(from));
    if (!in.open(QIODevice::ReadOnly)) return in.errorString().toStdString();
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) return in.errorString().toStdString();
    return write_whole_file(to, std::string_view(bytes.constData(), size_t(bytes.size())));
}

ImportExportHandlers::ImportExportHandlers(globals::SettingsState* settings, window::MainWindow* window,
                                           Sender<db::DbCommand> db, std::string log_path)
    : settings_(settings), window_(window), db_(std::move(db)), log_path_(std::move(log_path)) {}

void ImportExportHandlers::send(db::DbCommand command, const char* error_prefix) {
    // send returns a value on failure. The failure is only logged, with the caller's prefix before
    // the channel-closed text.
    if (db_.send(std::move(command))) vurnal::log::get()->error("{}{}", error_prefix, kChannelClosedText);
}

void ImportExportHandlers::begin_db_export() {
    if (window_) window_->raise("show_db_export_popup");
}

void ImportExportHandlers::export_db(bool anonymised) {
    auto path = app::save_file_dialog(anonymised ? "VURNAL_anonymous.db" : "VURNAL.db", db_filter(), "db",
                                      "export_db");
    if (!path) return;
    // The popup's choice decides which of the two export commands the database receives.
    db::DbCommand cmd = anonymised ? db::DbCommand{db::ExportDbAnonymous{*path}} : db::DbCommand{db::ExportDb{*path}};
    send(std::move(cmd), "Błąd wysyłania eksportu bazy danych: ");
}

void ImportExportHandlers::begin_db_import() {
    restore_mode_ = false;
    if (window_) window_->raise("show_db_import_options_popup");
}

void ImportExportHandlers::begin_backup_restore() {
    restore_mode_ = true;
    if (window_) window_->raise("show_db_import_options_popup");
}

void ImportExportHandlers::import_db(bool keep_devices) {
    // The mode is read and cleared before the dialog, so a cancelled dialog also resets it. It
    // changes only the dialog key and the log line; both modes send the same ImportDb.
    const bool restore = restore_mode_;
    vurnal::log::get()->info("Importing database (keep_devices={}, restore={})", keep_devices, restore);
    restore_mode_ = false;
    auto path = app::open_file_dialog(db_filter(), restore ? "restore_backup" : "import_db");
    if (!path) return;
    send(db::ImportDb{keep_devices, *path}, "Błąd wysyłania ImportDb: ");
}

void ImportExportHandlers::export_workers() {
    auto path = app::save_file_dialog("employees.csv", csv_filter(), "csv", "export_workers");
    if (!path) return;
    send(db::ExportWorkers{*path}, "Błąd wysyłania ExportWorkers: ");
}

void ImportExportHandlers::import_workers() {
    auto path = app::open_file_dialog(csv_filter(), "import_workers");
    if (!path) return;
    send(db::ImportWorkers{*path}, "Błąd wysyłania ImportWorkers: ");
}

void ImportExportHandlers::import_workers_old() {
    auto path = app::open_file_dialog({{"Plik danych pracowników", {"txt"}}}, "import_workers_old");
    if (!path) return;
    // The older text format goes through the same ImportWorkers command. Only the filter, the
    // dialog key and the log prefix differ.
    send(db::ImportWorkers{*path}, "Błąd wysyłania ImportWorkers (old): ");
}

void ImportExportHandlers::export_logs() {
    auto path = app::save_file_dialog("vurnal.log", {{"Plik logów", {"log"}}}, "log", "export_logs");
    if (!path) return;
    // Lines the loggers still hold go to the file first.
    spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& l) { l->flush(); });
    // copy_file_whole returns an error text on failure. The user sees it only while the settings
    // global still exists.
    if (auto err = copy_file_whole(log_path_, *path)) {
        vurnal::log::get()->error("Błąd kopiowania pliku logów: {}", *err);
        if (settings_) show_file_failure(*settings_, window_, FileFailure::LogExport, *err);
    }
}

void ImportExportHandlers::import_logo() {
    auto path = app::open_file_dialog({{"Obrazy", {"png", "jpg", "jpeg"}}}, "import_logo");
    if (!path) return;
    auto ext = extension_of(*path);
    if (!ext) {
        vurnal::log::get()->error("Błąd kopiowania obrazu logo: file name without a usable extension: {}", *path);
        return;
    }
    // The copy lives in the application folder; the settings keep its name.
    const std::string name = "company_image." + *ext;
    if (auto folder = app::app_folder()) {
        if (auto err = copy_file_whole(*path, (fs::path(*folder) / name).string()))
            vurnal::log::get()->error("Błąd kopiowania obrazu logo: {}", *err);
    } else {
        vurnal::log::get()->error("Błąd kopiowania obrazu logo: {}", "Failed to get document directory");
    }
    // The QPointers become null once their objects are destroyed, which guards the settings write
    // after the blocking dialog. The emit asks for the settings to be saved.
    if (!window_ || !window_->alive() || !settings_) return;
    settings_->set_company_logo(q(name));
    Q_EMIT settings_->save_settings();
}

std::shared_ptr<ImportExportHandlers> connect_import_export_handlers(globals::SettingsState& settings,
                                                                     window::MainWindow& window,
                                                                     Sender<db::DbCommand> db, std::string log_path) {
    using globals::SettingsState;
    // Each lambda holds a copy of the shared pointer and uses the settings global as its context
    // object. The handlers therefore stay alive until those connections go with the settings
    // global.
    auto h = std::make_shared<ImportExportHandlers>(&settings, &window, std::move(db), std::move(log_path));
    auto* st = &settings;
    QObject::connect(st, &SettingsState::settings_action_a, st, [h] { h->begin_db_export(); });
    QObject::connect(st, &SettingsState::export_db, st, [h](bool a) { h->export_db(a); });
    QObject::connect(st, &SettingsState::settings_action_b, st, [h] { h->begin_db_import(); });
    QObject::connect(st, &SettingsState::settings_action_c, st, [h] { h->begin_backup_restore(); });
    QObject::connect(st, &SettingsState::import_db, st, [h](bool k) { h->import_db(k); });
    QObject::connect(st, &SettingsState::export_workers, st, [h] { h->export_workers(); });
    QObject::connect(st, &SettingsState::import_workers, st, [h] { h->import_workers(); });
    QObject::connect(st, &SettingsState::import_workers_old, st, [h] { h->import_workers_old(); });
    QObject::connect(st, &SettingsState::export_logs, st, [h] { h->export_logs(); });
    QObject::connect(st, &SettingsState::import_logo, st, [h] { h->import_logo(); });
    return h;
}

}  // namespace vurnal::handlers
