#pragma once
// Markup of the PDF reports (Qt's HTML subset), one section per worker.
#include <string>
#include <vector>

#include "report/pdf_host.h"
#include "report/report_sections.h"

namespace vurnal::report {

// The company lines: the name in bold (always), then the non-blank address,
// address line 2 and identifier, escaped, joined by forced line breaks.
std::string pdf_company_block(const ReportCompany& company, const std::string& identifier);

PdfDocument summary_pdf(const std::vector<ReportSection>& sections, const ReportCompany& company,
                        const ReportOptions& options);

// Sections must hold their activities in report order (sorted by start).
PdfDocument detailed_pdf(const std::vector<ReportSection>& sections, const ReportCompany& company,
                         const ReportOptions& options);

// Detailed report column widths in millimetres.
struct DetailedColumns {
    double date = 0;
    double mid = 0;
    double duration = 0;
    size_t name_chars = 1;  // longest worker name shown whole
};
DetailedColumns detailed_columns(const WorkerReport& acts, const PdfMargins& margins);

// The worker name as shown in the detailed header: cut to `max_chars`.
std::string cut_name(const std::string& name, size_t max_chars);

}  // namespace vurnal::report
