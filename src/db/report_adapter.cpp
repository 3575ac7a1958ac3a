/*
 * Adapts the report library to the ReportEngine interface the database worker calls. Engine
 * converts the worker's options into the library's ReportOptions, PairingLimits and company
 * header. It pairs a worker's events into activities held in EngineRows and writes single,
 * detailed or combined files through the library with the FileOpener given at construction. Rows
 * travel between calls as opaque ReportRows and are cast back to EngineRows. Library results
 * become a Status: nullopt on success, otherwise the message with its cause.
 */
#include "db/report_adapter.h"

#include "report/event_filter.h"
#include "report/pairing.h"
#include "report/report_files.h"

namespace vurnal::db {

namespace {

// A field-by-field mapping: the two file options choose whether breaks and remote work count, and
// the numeric option sets the break time.
report::ReportOptions engine_options(const ReportOptions& o, const ReportFileOptions& f) {
    report::ReportOptions r;
    r.date_from = o.start;
    r.date_to = o.end;
    r.count_break = f.option_a;
    r.count_remote = f.option_b;
    r.break_time = f.option_number;
    r.margins = {f.margin_left, f.margin_right, f.margin_top, f.margin_bottom};
    return r;
}

report::ReportCompany company(const ReportHeader& h) { return {h.line1, h.line2, h.line3, h.line4, h.line5}; }

report::PairingLimits limits_of(const ReportOptions& o) {
    report::PairingLimits limits;
    limits.max_work_without_break = o.work_limit;
    limits.min_rest = o.second_limit;
    limits.break_warning_minutes = o.break_warning_minutes;
    return limits;
}

// Without a cause only the message is returned; with one, the result reads "message: cause".
Status status(const report::ReportResult& r) {
    if (r.ok()) return std::nullopt;
    return r.cause.empty() ? r.message : r.message + ": " + r.cause;
}

class Engine final : public ReportEngine {
public:
    explicit Engine(report::FileOpener open) : open_(std::move(open)) {}

    EventSpan events_needed(const ReportOptions& o) override {
        // Schemes other than the typed one read exactly the requested range.
        if (o.scheme != report::kSchemeTyped) return {o.start, o.end, {}};
        // The day before the range and the reach past it (report::pair_events).
        const Date before{std::chrono::sys_days{o.start} - std::chrono::days{1}};
        // For example, a range starting on the 10th reads from the 9th on. The reach past the end
        // comes from look_past_reach with the same limits that pair_events receives.
        return {before, o.end, report::look_past_reach(limits_of(o))};
    }

    Result<ReportRowsPtr> day_rows(const std::vector<Event>& events, int64_t worker_id, const std::string& worker_name,
                                   const ReportOptions& o, int32_t) override {
        auto rows = std::make_shared<EngineRows>();
        rows->activities =
            report::pair_events(worker_id, worker_name, events, o.scheme, o.start, o.end, limits_of(o));
        return ReportRowsPtr(std::move(rows));
    }

    ReportRowsPtr join(const WorkerReports& reports) override {
        auto rows = std::make_shared<EngineRows>();
        // Activities are concatenated in the order of `reports`. An entry that is null or not
        // EngineRows contributes nothing.
        for (const auto& [name, r] : reports)
            if (auto* e = dynamic_cast<const EngineRows*>(r.get()))
                rows->activities.insert(rows->activities.end(), e->activities.begin(), e->activities.end());
        return rows;
    }

    Status write_report(const std::string& worker, const ReportRows& rows, const ReportOptions& o,
                        const ReportFileOptions& f) override {
        // The reference form of dynamic_cast throws std::bad_cast for rows of any other type.
        const auto& acts = dynamic_cast<const EngineRows&>(rows).activities;
        auto opts = engine_options(o, f);
        // Only kReportDetailed selects the detailed file; every other kind writes the summary
        // file.
        if (f.report_kind == report::kReportDetailed)
            return status(report::generate_detailed_report(worker, acts, f.path, company(f.header), opts, open_));
        return status(report::generate_report_file(worker, acts, f.path, company(f.header), opts, open_));
    }

    Status write_combined(const WorkerReports& reports, const ReportOptions& o, const ReportFileOptions& f) override {
        std::vector<report::ReportSection> sections;
        // One section per worker name, in the given order. Entries that are not EngineRows are
        // left out.
        for (const auto& [name, r] : reports)
            if (auto* e = dynamic_cast<const EngineRows*>(r.get())) sections.push_back({name, e->activities});
        return status(report::generate_combined_file(std::move(sections), f.report_kind, f.path, company(f.header),
                                                     engine_options(o, f), open_));
    }

private:
    report::FileOpener open_;
};

}  // namespace

std::shared_ptr<ReportEngine> make_report_engine(report::FileOpener open) {
    return std::make_shared<Engine>(std::move(open));
}

}  // namespace vurnal::db
