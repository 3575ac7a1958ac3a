#pragma once
// Rows of the reports page table, one per activity.
#include <string>
#include <vector>

#include "report/report_types.h"

namespace vurnal::report {

struct ReportTableRow {
    std::string name;
    std::string start;  // weekday, date in the user's format, time
    std::string end;
    std::string duration;
    std::string type;
    std::string notes;
    std::string start_stamp;  // "YYYY-MM-DD   HH:MM", for sorting
    std::string end_stamp;
};

std::vector<ReportTableRow> report_field_table(const WorkerReport& report, const std::string& work_label,
                                               const std::string& break_label, const std::string& remote_label);

}  // namespace vurnal::report
