#pragma once
// Sheets of the summary and detailed reports.
#include <string>

#include "report/xlsx_book.h"

namespace vurnal::report {

// Company lines in rows 0…n−1, merged to `last_col`, left-aligned; returns n.
uint32_t write_company_rows(XlsxSheet& sheet, const ReportCompany& company, uint16_t last_col);

ReportResult write_summary_sheet(XlsxSheet& sheet, const std::string& worker_name, const WorkerReport& acts,
                                 Date from, Date to, const ReportCompany& company);

// `acts` in report order (sorted by start).
ReportResult write_detailed_sheet(XlsxSheet& sheet, const std::string& worker_name, const WorkerReport& acts,
                                  Date from, Date to, const ReportCompany& company);

}  // namespace vurnal::report
