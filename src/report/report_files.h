#pragma once
// Report files: the summary and detailed reports of one worker, and the
// combined report of several, as XLSX, CSV or PDF by the target's extension.
// Each file is built whole in memory, written under a temporary name, renamed
// into place and then handed to `open`.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "report/report_sections.h"

namespace vurnal::report {

inline constexpr int32_t kReportSummary = 0;
inline constexpr int32_t kReportDetailed = 1;

// Summary report: one line per day and a totals line.
ReportResult generate_report_file(const std::string& worker_name, const WorkerReport& activities,
                                  const std::filesystem::path& target, const ReportCompany& company,
                                  const ReportOptions& options, const FileOpener& open);

// Detailed report: one line per activity and the A, B, C, A+B+C totals.
ReportResult generate_detailed_report(const std::string& worker_name, WorkerReport activities,
                                      const std::filesystem::path& target, const ReportCompany& company,
                                      const ReportOptions& options, const FileOpener& open);

// The activities of one worker for a combined report, or why they are missing.
struct WorkerData {
    std::optional<WorkerReport> report;
    std::string error;
};
using WorkerDataSource = std::function<WorkerData(const std::string& worker_name)>;

// Combined report of several workers: an XLSX target gets one sheet per worker
// (summary or detailed sheets); a CSV or PDF target gets one section per worker
// in one file. A worker whose data cannot be read is logged and left out.
// Failures are logged; nothing is returned.
void generate_combined_report(const std::vector<std::string>& worker_names, int32_t report_type,
                              const std::filesystem::path& target, const ReportCompany& company,
                              const ReportOptions& options, const WorkerDataSource& worker_data,
                              const FileOpener& open);

// The file of a combined report from the workers' activities, in worker order:
// an XLSX target gets one sheet per worker (generate_combined_xlsx), a CSV or
// PDF target one section per worker (an empty, nameless section when there are
// none). `report_type` 1 is the detailed report, anything else the summary.
ReportResult generate_combined_file(std::vector<ReportSection> sections, int32_t report_type,
                                    const std::filesystem::path& target, const ReportCompany& company,
                                    const ReportOptions& options, const FileOpener& open);

// One workbook with one sheet per entry, named by the worker (made valid and unique).
ReportResult generate_combined_xlsx(const std::vector<ReportSection>& entries, bool detailed,
                                    const std::filesystem::path& target, const ReportCompany& company,
                                    const ReportOptions& options, const FileOpener& open);

}  // namespace vurnal::report
