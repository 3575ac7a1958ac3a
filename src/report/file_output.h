#pragma once
// Files written whole: a temporary name in the target's folder, then a rename.
#include <filesystem>
#include <string>
#include <string_view>

#include "report/report_types.h"

namespace vurnal::report {

// Writes `bytes` to `target` whole; on failure the target is left as it was.
// The error message is the system's text.
ReportResult write_file_whole(const std::filesystem::path& target, std::string_view bytes);

// A fresh temporary path next to `target`; the file is created empty, with the
// permissions of any new file (0666 less the umask).
std::filesystem::path temporary_sibling(const std::filesystem::path& target, std::string& error);

// Flushes `temp` and renames it onto `target`, removing `temp` on failure.
ReportResult commit_temporary(const std::filesystem::path& temp, const std::filesystem::path& target);

}  // namespace vurnal::report
