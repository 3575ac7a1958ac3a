#pragma once
// The system's open and save file dialogs behind an interface that tests replace.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vurnal::platform {

struct FileFilter {
    std::string name;                     // "Obrazy"
    std::vector<std::string> extensions;  // without dot: "png", "jpg"
};

struct OpenFileRequest {
    std::vector<FileFilter> filters;
    std::optional<std::string> initial_dir;
};

struct SaveFileRequest {
    std::string default_name;
    std::vector<FileFilter> filters;
    std::string default_extension;  // without dot
    int filter_index = 0;           // 0-based filter shown first
    std::optional<std::string> initial_dir;
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen file's full path; nullopt when cancelled or failed.
    virtual std::optional<std::string> open_file(const OpenFileRequest& request) = 0;
    virtual std::optional<std::string> save_file(const SaveFileRequest& request) = 0;
};

// Qt Quick's FileDialog over the program's window; nothing, and an error in the
// log, when it cannot be shown.
std::unique_ptr<FileDialogs> make_qt_file_dialogs();

// The dialogs in use; tests install their own.
FileDialogs& file_dialogs();
void set_file_dialogs(std::shared_ptr<FileDialogs> dialogs);

}  // namespace vurnal::platform
