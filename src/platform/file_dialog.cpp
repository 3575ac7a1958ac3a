/*
 * Keeps one process-wide FileDialogs behind a mutex, created on first use as the Qt Quick
 * implementation unless a test installed another. Each dialog call runs in its own QML engine,
 * which is destroyed when the dialog returns.
 */
#include "file_dialog.h"

#include "quick_file_dialog.h"

#include <QQmlEngine>

#include <mutex>

namespace vurnal::platform {
namespace {

// Each dialog gets a fresh engine for its components.
class QtFileDialogs final : public FileDialogs {
public:
    std::optional<std::string> open_file(const OpenFileRequest& r) override {
        QQmlEngine engine;
        return run_open_dialog(engine, r);
    }
    std::optional<std::string> save_file(const SaveFileRequest& r) override {
        QQmlEngine engine;
        return run_save_dialog(engine, r);
    }
};

std::mutex& slot_mutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<FileDialogs>& slot() {
    static std::shared_ptr<FileDialogs> s;
    return s;
}

}  // namespace

std::unique_ptr<FileDialogs> make_qt_file_dialogs() { return std::make_unique<QtFileDialogs>(); }

FileDialogs& file_dialogs() {
    std::lock_guard lock(slot_mutex());
    // After set_file_dialogs(nullptr), the next call here creates the Qt dialogs again.
    if (!slot()) slot() = make_qt_file_dialogs();
    return *slot();
}

void set_file_dialogs(std::shared_ptr<FileDialogs> dialogs) {
    std::lock_guard lock(slot_mutex());
    slot() = std::move(dialogs);
}

}  // namespace vurnal::platform
