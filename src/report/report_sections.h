#pragma once
// The writers' input: one section per worker. A single report has one section;
// a combined CSV or PDF file holds one section per worker, one after another.
#include <string>
#include <vector>

#include "report/report_types.h"

namespace vurnal::report {

struct ReportSection {
    std::string worker_name;
    WorkerReport activities;
};

// Activities ordered by start, stable (detailed report order).
void sort_by_start(WorkerReport& acts);

}  // namespace vurnal::report
