#pragma once
// What the report export handlers compute before they ask for a target file and
// send the report commands: limits from the settings, proposed file names,
// the selected workers and the targets of one-file-per-worker reports.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "report/report_types.h"

namespace vurnal::report {

// The work limit from the `work_time` setting: a whole number of hours followed
// by "h" ("8h", " 6h ", "-2h"); anything else, digits alone ("8") included,
// gives 24 hours.
Seconds max_work_without_break_from_setting(std::string_view work_time);

// Two-digit year, month and day: 1 March 2025 gives "250301".
std::string range_text(Date d);

// The worker name without spaces, made safe as a file name: no path separator,
// no "..", no control character, no leading dot.
std::string safe_name_part(std::string_view worker_name);

// "JanKowalski_250301_250331".
std::string single_report_name(std::string_view worker_name, Date from, Date to);
// "raport_zbiorczy_250301_250331".
std::string combined_report_name(Date from, Date to);
// "raport_250301_250331".
std::string separate_report_name(Date from, Date to);

// Names at the positions whose flag is 1 (an empty name past the list's end).
std::vector<std::string> selected_worker_names(const std::vector<int32_t>& flags,
                                               const std::vector<std::string>& names);

// Targets of one file per worker: the chosen path's folder, each worker's
// single report name and the chosen extension ("xlsx" when it has none). A
// name that an earlier worker of the run took (compared without regard to
// case) gets "_2", "_3", ... before the extension.
std::vector<std::filesystem::path> separate_report_targets(const std::filesystem::path& chosen,
                                                           const std::vector<std::string>& worker_names, Date from,
                                                           Date to);

}  // namespace vurnal::report
