/*
 * Routes a report request to the XLSX, CSV or PDF writer chosen by the target's extension and,
 * after a successful write, hands the file to the opener. Single reports and combined CSV or PDF
 * reports pass through write_and_open, while combined XLSX targets go to generate_combined_xlsx;
 * detailed reports have each section's activities sorted by start before writing. Each writer
 * returns a ReportResult, and the first failure is returned as it is.
 */
#include "report/report_files.h"

#include "common/log.h"
#include "report/csv_report.h"
#include "report/file_output.h"
#include "report/pdf_markup.h"
#include "report/text_forms.h"
#include "report/xlsx_report.h"

namespace vurnal::report {
namespace {

constexpr const char* kUnsupportedSummary = "Unsupported file extension for report generation";
constexpr const char* kUnsupportedDetailed = "Unsupported file extension for detailed report generation";

// Writes the sections to an XLSX workbook, one sheet each, named by
// `sheet_prefix` and the worker name.
ReportResult write_xlsx(const std::vector<ReportSection>& sections, bool detailed, const std::string& sheet_prefix,
                        const std::filesystem::path& target, const ReportCompany& company,
                        const ReportOptions& opt) {
    XlsxBook book(target);
    // A workbook that could not be opened stops here with its own result, before any sheet is
    // added.
    if (!book.open_result().ok()) return book.open_result();
    for (const auto& s : sections) {
        ReportResult err;
        auto sheet = book.add_sheet(sheet_prefix + s.worker_name, err);
        // On the first sheet that cannot be added or written the function returns, so the workbook
        // is not saved and later sections are skipped.
        if (!sheet) return err;
        const auto r = detailed ? write_detailed_sheet(*sheet, s.worker_name, s.activities, opt.date_from,
                                                       opt.date_to, company)
                                : write_summary_sheet(*sheet, s.worker_name, s.activities, opt.date_from,
                                                      opt.date_to, company);
        if (!r.ok()) return r;
    }
    return book.save();
}

ReportResult write_sections(const std::vector<ReportSection>& sections, bool detailed, ReportFormat format,
                            const std::filesystem::path& target, const ReportCompany& company,
                            const ReportOptions& opt) {
    switch (format) {
    case ReportFormat::Xlsx:
        // Single reports name each sheet "Raport " plus the worker name; combined workbooks pass
        // an empty prefix.
        return write_xlsx(sections, detailed, "Raport ", target, company, opt);
    case ReportFormat::Csv: {
        const std::string text =
            detailed ? detailed_csv(sections, company, opt) : summary_csv(sections, company, opt);
        return write_file_whole(target, text);
    }
    case ReportFormat::Pdf:
        return compile_pdf(detailed ? detailed_pdf(sections, company, opt) : summary_pdf(sections, company, opt),
                           target);
    }
    // Reached only for a value outside the three enumerators; the message is the summary one even
    // for a detailed report.
    return ReportResult::failure(kUnsupportedSummary);
}

ReportResult write_and_open(std::vector<ReportSection> sections, bool detailed, const std::filesystem::path& target,
                            const ReportCompany& company, const ReportOptions& opt, const FileOpener& open) {
    const auto format = report_format_of(target);
    // The format is checked before sorting, so an unsupported extension does no work and writes no
    // file.
    if (!format) return ReportResult::failure(detailed ? kUnsupportedDetailed : kUnsupportedSummary);
    // Sorting works on the by-value parameter; summary reports keep the input order.
    if (detailed)
        for (auto& s : sections) sort_by_start(s.activities);
    auto r = write_sections(sections, detailed, *format, target, company, opt);
    // The opener runs only after a successful write and only when one is set.
    if (r.ok() && open) open(target);
    return r;
}

}  // namespace

ReportResult generate_report_file(const std::string& worker_name, const WorkerReport& activities,
                                  const std::filesystem::path& target, const ReportCompany& company,
                                  const ReportOptions& options, const FileOpener& open) {
    log::get("report")->info("Generating report file: {} with extension: {}", target.string(),
                             debug_extension(file_extension(target)));
    return write_and_open({ReportSection{worker_name, activities}}, false, target, company, options, open);
}

ReportResult generate_detailed_report(const std::string& worker_name, WorkerReport activities,
                                      const std::filesystem::path& target, const ReportCompany& company,
                                      const ReportOptions& options, const FileOpener& open) {
    log::get("report")->info("Generating detailed report: {} with extension: {}", target.string(),
                             debug_extension(file_extension(target)));
    return write_and_open({ReportSection{worker_name, std::move(activities)}}, true, target, company, options,
                          open);
}

ReportResult generate_combined_xlsx(const std::vector<ReportSection>& entries, bool detailed,
                                    const std::filesystem::path& target, const ReportCompany& company,
                                    const ReportOptions& options, const FileOpener& open) {
    // The entries are copied so that sorting for detailed sheets does not change the caller's
    // vector.
    std::vector<ReportSection> sections = entries;
    if (detailed)
        for (auto& s : sections) sort_by_start(s.activities);
    auto r = write_xlsx(sections, detailed, "", target, company, options);
    if (r.ok() && open) open(target);
    return r;
}

ReportResult generate_combined_file(std::vector<ReportSection> sections, int32_t report_type,
                                    const std::filesystem::path& target, const ReportCompany& company,
                                    const ReportOptions& options, const FileOpener& open) {
    const bool detailed = report_type == kReportDetailed;
    // XLSX targets skip the empty-section fallback and the log line below; with no entries the
    // loop adds no sheet before the save.
    if (report_format_of(target) == ReportFormat::Xlsx)
        return generate_combined_xlsx(sections, detailed, target, company, options, open);
    // With no workers a CSV or PDF target still gets one nameless, empty section, so a file is
    // written.
    if (sections.empty()) sections.push_back(ReportSection{});
    log::get("report")->info("{}: {} with extension: {}",
                             detailed ? "Generating detailed report" : "Generating report file", target.string(),
                             debug_extension(file_extension(target)));
    return write_and_open(std::move(sections), detailed, target, company, options, open);
}

void generate_combined_report(const std::vector<std::string>& worker_names, int32_t report_type,
                              const std::filesystem::path& target, const ReportCompany& company,
                              const ReportOptions& options, const WorkerDataSource& worker_data,
                              const FileOpener& open) {
    auto logger = log::get("db");
    std::vector<ReportSection> sections;
    for (const auto& name : worker_names) {
        // A worker whose source returns no report is logged on the db logger with its error and
        // left out; the others are still written.
        WorkerData data = worker_data(name);
        if (!data.report) {
            logger->error("Błąd generowania raportu dla {}: {}", name, data.error);
            continue;
        }
        sections.push_back(ReportSection{name, std::move(*data.report)});
    }
    // The format is taken here only to choose which failure message is logged.
    const bool workbook = report_format_of(target) == ReportFormat::Xlsx;
    const auto r = generate_combined_file(std::move(sections), report_type, target, company, options, open);
    if (r.ok()) return;
    if (workbook)
        logger->error("Błąd generowania zbiorczego xlsx: {}", r.message);
    else
        logger->error("Błąd generowania wspólnego raportu: {}", r.message);
}

}  // namespace vurnal::report
