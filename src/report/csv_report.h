#pragma once
// CSV texts of the summary and detailed reports (UTF-8 with a byte order mark,
// ";" after every field, line feeds).
#include <string>
#include <vector>

#include "report/report_sections.h"

namespace vurnal::report {

std::string summary_csv(const std::vector<ReportSection>& sections, const ReportCompany& company,
                        const ReportOptions& options);

// Sections must hold their activities in report order (sorted by start).
std::string detailed_csv(const std::vector<ReportSection>& sections, const ReportCompany& company,
                         const ReportOptions& options);

}  // namespace vurnal::report
