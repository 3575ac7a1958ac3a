#pragma once
// The report engine behind the database worker's report seam.
#include <memory>

#include "db/report_seam.h"
#include "report/report_types.h"

namespace vurnal::db {

// Day rows are the engine's activities of one worker (WorkerReport).
struct EngineRows : ReportRows {
    report::WorkerReport activities;
};

// `open` opens a written report (report::system_file_opener() in the program).
std::shared_ptr<ReportEngine> make_report_engine(report::FileOpener open);

}  // namespace vurnal::db
