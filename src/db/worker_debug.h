#pragma once
// The text form of a worker record as written to the log.
#include <string>
#include <string_view>

#include "db/records.h"

namespace vurnal::db {

// `text` between double quotes; quotes, backslashes and control characters
// escaped with a backslash (\n, \r, \t, \0, else \u{hex}).
std::string quoted_debug_text(std::string_view text);

// Worker { id: 7, firstName: "Jan", ..., temp_tags: ["A1", "B2"] }
std::string worker_debug_text(const Worker& w);

}  // namespace vurnal::db
