#pragma once
// The retry rule of every fetch from the update service (manifest, program
// download, its ranges and auxiliary files): at most three tries, and a
// further try only after a transient failure.
#include "wifi/result.h"

namespace vurnal::update {

inline constexpr int kMaxTries = 3;

// Time-outs, connection, send and read failures, HTTP 429 and 5xx and an
// early end of the body are worth another try; anything else is final.
bool is_transient(const net::Error& e);

// Whether the failed try `attempt` (counted from 1) is followed by another.
bool try_again(int attempt, const net::Error& e);

}  // namespace vurnal::update
