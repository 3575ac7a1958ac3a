#pragma once
// The one check of a recorder's date and time, used by every path an event
// time comes in by (USB records, Wi-Fi pages, the add and edit commands).
#include <cstdint>
#include <string>

namespace vurnal {

// The first field that names no real date and time: "year" (outside
// 0..9999, the four digits of the stored text), "month", "day", "hour",
// "minute" or "second"; nullptr when the fields name one.
const char* invalid_civil_field(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                                int64_t second);

// "YYYY-MM-DDTHH:MM:SSZ", the stored text of an event time (fields unchecked).
std::string civil_time_text(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second);

}  // namespace vurnal
