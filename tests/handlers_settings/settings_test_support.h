#pragma once
// A window root with the settings-related show callbacks, a temporary HOME
// with the application folder, a language folder, file dialogs that answer
// from a queue, and a capture of the root logger's lines.
#include "../handlers/db_test_support.h"
#include "../handlers/test_support.h"

#include "app_paths.h"
#include "common/log.h"
#include "platform/file_dialog.h"
#include "settings/settings.h"
#include "shared_globals.h"
#include "window/main_window.h"

#include <spdlog/sinks/base_sink.h>

#include <QWindow>

#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace vurnal::handlers::testing {

namespace fs = std::filesystem;

// The window's root: records every show callback it receives.
class SettingsRoot : public QWindow {
    Q_OBJECT
    Q_PROPERTY(double ui_scale MEMBER ui_scale)

public:
    SettingsRoot() {
        for (auto [signal, name] :
             {std::pair{&SettingsRoot::show_import_done_popup, "import_done"},
              {&SettingsRoot::show_db_import_done_popup, "db_import_done"},
              {&SettingsRoot::show_db_import_failed_popup, "db_import_failed"},
              {&SettingsRoot::show_db_read_failed_popup, "db_read_failed"},
              {&SettingsRoot::show_import_format_error_popup, "import_format_error"},
              {&SettingsRoot::show_db_export_popup, "db_export"},
              {&SettingsRoot::show_db_import_options_popup, "db_import_options"},
              {&SettingsRoot::show_file_failure_popup, "file_failure"}})
            connect(this, signal, this, [this, n = std::string(name)] { calls.push_back(n); });
    }
    double ui_scale = 1.0;
    std::vector<std::string> calls;

Q_SIGNALS:
    void show_import_done_popup();
    void show_db_import_done_popup();
    void show_db_import_failed_popup();
    void show_db_read_failed_popup();
    void show_import_format_error_popup();
    void show_db_export_popup();
    void show_db_import_options_popup();
    void show_file_failure_popup();
};

struct SettingsWindow {
    bool app_ready = (ensure_app(), true);  // before any member that needs the application
    SettingsRoot root;
    globals::SharedGlobals globals{&root};
    window::MainWindow window{&root};
    globals::SettingsState& settings() { return *globals.settings_state(); }
};

// Documents/Zenthrovak under a temporary HOME, emptied for each test.
inline fs::path fresh_app_folder() {
    use_temp_home();
    const fs::path folder = *app::app_folder();
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

inline fs::path settings_file() { return *app::settings_path(); }

inline std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void write_file(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// File dialogs that answer from a queue (an empty queue answers "cancelled")
// and keep every request.
class QueuedDialogs final : public platform::FileDialogs {
public:
    struct Request {
        bool save = false;
        std::vector<platform::FileFilter> filters;
        std::string default_name, default_extension;
        std::optional<std::string> initial_dir;
    };
    std::deque<std::optional<std::string>> answers;
    std::vector<Request> requests;

    std::optional<std::string> open_file(const platform::OpenFileRequest& r) override {
        requests.push_back({false, r.filters, {}, {}, r.initial_dir});
        return next();
    }
    std::optional<std::string> save_file(const platform::SaveFileRequest& r) override {
        requests.push_back({true, r.filters, r.default_name, r.default_extension, r.initial_dir});
        return next();
    }

private:
    std::optional<std::string> next() {
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

inline std::shared_ptr<QueuedDialogs> install_dialogs() {
    auto d = std::make_shared<QueuedDialogs>();
    platform::set_file_dialogs(d);
    return d;
}

}  // namespace vurnal::handlers::testing
