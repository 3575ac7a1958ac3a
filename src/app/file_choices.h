#pragma once
// File dialogs with remembered folders, and the small writers of remembered
// choices (PDF margins, window size).
#include "platform/file_dialog.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QWindow;

namespace vurnal::app {

using platform::FileFilter;

// The folder a dialog opens on, the first that exists of: the remembered
// folder of the dialog key; Documents/Zenthrovak/Backups, then
// Documents/Zenthrovak for "restore_backup", else the Desktop folder; the
// Documents folder; the home folder.
std::optional<std::string> initial_dir_for(const std::string& key);
void save_last_dir(const std::string& key, const std::string& folder);

std::optional<std::string> open_file_dialog(const std::vector<FileFilter>& filters, const std::string& key);
// For the key "export_report" the chosen file's extension, as typed, also
// becomes `last_report_format`.
std::optional<std::string> save_file_dialog(const std::string& default_name, const std::vector<FileFilter>& filters,
                                            const std::string& default_extension, const std::string& key);

void save_pdf_margins(int32_t left, int32_t right, int32_t top, int32_t bottom);

struct WindowSize {
    bool maximized = false;
    uint32_t width = 0;   // physical pixels
    uint32_t height = 0;
};
void save_window_size(const WindowSize& size);
WindowSize window_size_of(const QWindow& window);

}  // namespace vurnal::app
