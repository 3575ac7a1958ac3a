#pragma once
// Civil dates and times of the reports: reading occurred_at texts and the text
// forms of dates shared by the report table and the report files.
#include <optional>
#include <string>
#include <string_view>

#include "report/report_types.h"

namespace vurnal::report {

// Reads "YYYY-MM-DDTHH:MM:SSZ" exactly, as a naive civil time (no conversion).
std::optional<CivilTime> parse_occurred_at(std::string_view text);

// Reads "YYYY-MM-DD" exactly.
std::optional<Date> parse_date_key(std::string_view text);

Date date_of(CivilTime t);
CivilTime at_midnight(Date d);
int hour_of(CivilTime t);
int minute_of(CivilTime t);

// "PN" … "ND" for Monday to Sunday.
std::string weekday_label(Date d);

// "YYYY-MM-DD".
std::string date_key(Date d);

// The date in the process-wide date format: 1 year-month-day, 2 month-day-year,
// anything else day-month-year.
std::string format_report_date(Date d);

// "HH:MM".
std::string format_clock_hm(int hour, int minute);

// The civil time of the machine for a clock reading (local zone of the machine).
CivilTime civil_now();

}  // namespace vurnal::report
