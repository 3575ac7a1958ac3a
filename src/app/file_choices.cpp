/*
 * Opens file dialogs on a folder remembered per dialog key and writes small remembered choices
 * into the settings. initial_dir_for reads the settings to pick a starting folder.
 * open_file_dialog and save_file_dialog store the chosen file's parent folder back under the same
 * key through save_last_dir. Each writer goes through update_settings with a lambda that changes
 * only its own fields. A write error is logged, not returned, so callers never see it.
 */
#include "file_choices.h"

#include "app_paths.h"
#include "common/json_reader.h"
#include "common/log.h"
#include "platform/documents.h"
#include "settings/settings.h"

#include <QDir>
#include <QString>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace vurnal::app {
namespace {

// The round trip through QString replaces invalid UTF-8 sequences, so the value written to the
// settings is well-formed text.
std::string valid_text(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())).toStdString(); }

std::optional<std::string> parent_folder(const std::string& path) {
    std::filesystem::path p(path);
    // A bare file name such as "report.pdf" has no parent, and a root path is its own parent. Both
    // give nullopt, so nothing is remembered.
    if (!p.has_parent_path() || p.parent_path() == p) return std::nullopt;
    return p.parent_path().string();
}

}  // namespace

std::optional<std::string> initial_dir_for(const std::string& key) {
    // The first of the candidates that is a folder now: a dialog opened on a
    // missing folder lists the working folder and saves nowhere.
    const auto existing = [](const std::optional<std::string>& dir) -> std::optional<std::string> {
        // The error_code overload is used so that an unreadable or odd path counts as "not a
        // folder" instead of throwing.
        std::error_code ec;
        if (dir && !dir->empty() && std::filesystem::is_directory(*dir, ec)) return dir;
        return std::nullopt;
    };
    // The settings are reloaded on every call, so a folder saved by the previous dialog is seen at
    // once.
    Settings s = load_settings();
    if (auto it = s.last_dirs.find(key); it != s.last_dirs.end())
        if (auto dir = existing(it->second)) return dir;
    if (key == "restore_backup") {
        const auto folder = app_folder();
        // The Backups subfolder is tried first and the application folder itself second. If the
        // application folder is unknown, both candidates are empty and the code falls through to
        // Documents.
        if (auto dir = existing(folder ? std::optional(*folder + "/Backups") : std::nullopt)) return dir;
        if (auto dir = existing(folder)) return dir;
    } else if (auto dir = existing(platform::desktop_dir())) {
        return dir;
    }
    if (auto dir = existing(platform::documents_dir())) return dir;
    return existing(QDir::homePath().toStdString());
}

void save_last_dir(const std::string& key, const std::string& folder) {
    if (auto err = update_settings([&](Settings& s) { s.last_dirs[key] = valid_text(folder); }))
        vurnal::log::get()->error("Błąd zapisu ostatnio używanego katalogu ({}): {}", key, *err);
}

std::optional<std::string> open_file_dialog(const std::vector<FileFilter>& filters, const std::string& key) {
    platform::OpenFileRequest request{filters, initial_dir_for(key)};
    auto path = platform::file_dialogs().open_file(request);
    if (!path) return std::nullopt;
    // The folder is remembered only after the user actually picked a file. A cancelled dialog
    // leaves the settings untouched.
    if (auto folder = parent_folder(*path)) save_last_dir(key, *folder);
    return path;
}

std::optional<std::string> save_file_dialog(const std::string& default_name, const std::vector<FileFilter>& filters,
                                            const std::string& default_extension, const std::string& key) {
    platform::SaveFileRequest request;
    request.default_name = default_name;
    request.filters = filters;
    request.default_extension = default_extension;
    // The first filter whose extension list contains the default extension is preselected. If none
    // matches, filter_index keeps the request's default.
    for (size_t i = 0; i < filters.size(); ++i) {
        const auto& ext = filters[i].extensions;
        if (std::find(ext.begin(), ext.end(), default_extension) != ext.end()) {
            request.filter_index = static_cast<int>(i);
            break;
        }
    }
    request.initial_dir = initial_dir_for(key);
    auto path = platform::file_dialogs().save_file(request);
    if (!path) return std::nullopt;
    if (auto folder = parent_folder(*path)) save_last_dir(key, *folder);
    if (key == "export_report") {
        std::string ext = std::filesystem::path(*path).extension().string();
        // extension() includes the dot, so a size greater than 1 rules out an empty extension or a
        // bare ".". For example, "x.PDF" stores "PDF", keeping the case as typed.
        if (ext.size() > 1 && json::valid_utf8(ext)) {
            ext.erase(0, 1);
            if (auto err = update_settings([&](Settings& s) { s.last_report_format = ext; }))
                vurnal::log::get()->error("Błąd zapisu ostatnio używanego formatu raportu: {}", *err);
        }
    }
    return path;
}

void save_pdf_margins(int32_t left, int32_t right, int32_t top, int32_t bottom) {
    if (auto err = update_settings([&](Settings& s) {
            s.pdf_margin_left = left;
            s.pdf_margin_right = right;
            s.pdf_margin_top = top;
            s.pdf_margin_bottom = bottom;
        }))
        vurnal::log::get()->error("Błąd zapisu marginesów PDF: {}", *err);
}

void save_window_size(const WindowSize& size) {
    if (auto err = update_settings([&](Settings& s) {
            s.window_maximized = size.maximized;
            // While the window is maximized, only the flag is stored, so the last normal size is
            // kept for when the window is restored.
            if (!size.maximized) {
                s.window_width = size.width;
                s.window_height = size.height;
            }
        }))
        vurnal::log::get()->error("Błąd zapisu rozmiaru okna: {}", *err);
}

WindowSize window_size_of(const QWindow& window) {
    const double ratio = window.devicePixelRatio();
    WindowSize size;
    size.maximized = (window.windowStates() & Qt::WindowMaximized) != 0;
    // Qt reports the size in logical units, so it is scaled to physical pixels. For example, a
    // width of 800 at a ratio of 1.25 gives 1000.
    size.width = static_cast<uint32_t>(std::lround(window.width() * ratio));
    size.height = static_cast<uint32_t>(std::lround(window.height() * ratio));
    return size;
}

}  // namespace vurnal::app
