#pragma once
// Polish civil time of the recorder clocks: the program's one set of rules
// (common/polish_time.h), under the device layer's names.
#include "common/polish_time.h"

namespace vurnal::device {

using civil::CivilTime;
using civil::UtcSeconds;
using civil::UtcTime;

using civil::civil_text;
using civil::civil_to_utc;
using civil::civil_to_utc_candidates;
using civil::last_sunday_of_month;
using civil::local_utc_offset;
using civil::make_civil;
using civil::make_utc;
using civil::utc_to_civil;

}  // namespace vurnal::device
