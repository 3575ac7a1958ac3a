#pragma once
// What the database worker needs of the report engine. The engine works on
// event lists only; the worker reads the events and resolves the worker.
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/commands.h"
#include "db/records.h"
#include "db/sqlite.h"

namespace vurnal::db {

// The engine's day rows of one report, opaque to the database side.
class ReportRows {
public:
    virtual ~ReportRows() = default;
};
using ReportRowsPtr = std::shared_ptr<const ReportRows>;
using WorkerReports = std::vector<std::pair<std::string, ReportRowsPtr>>;

// The stretch of a worker's events one report reads: the days from
// `first_day` to `last_day` and the first `past_last_day` after them.
struct EventSpan {
    Date first_day{};
    Date last_day{};
    std::chrono::seconds past_last_day{0};
};

class ReportEngine {
public:
    virtual ~ReportEngine() = default;
    // The events day_rows needs for a report of `options`: the range itself
    // unless the engine looks past its edges.
    virtual EventSpan events_needed(const ReportOptions& options) { return {options.start, options.end, {}}; }
    // Day rows of one worker from events newest first: all events or any part
    // holding the worker's events of the range.
    virtual Result<ReportRowsPtr> day_rows(const std::vector<Event>& events, int64_t worker_id,
                                           const std::string& worker_name, const ReportOptions& options,
                                           int32_t name_order) = 0;
    // Rows of several workers as one list, in the given order.
    virtual ReportRowsPtr join(const WorkerReports& reports) = 0;
    // Summary (report_kind != 1) or detailed report file; the error text on failure.
    virtual Status write_report(const std::string& worker, const ReportRows& rows,
                                const ReportOptions& options, const ReportFileOptions& file) = 0;
    // Combined report file with one section (or sheet) per worker, never one pooled list.
    virtual Status write_combined(const WorkerReports& reports, const ReportOptions& options,
                                  const ReportFileOptions& file) = 0;
};

}  // namespace vurnal::db
