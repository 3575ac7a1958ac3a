/*
 * Classifies a failed fetch as transient or final, and allows another try only after a transient
 * failure before the kMaxTries-th attempt.
 */
#include "update/retry.h"

namespace vurnal::update {

bool is_transient(const net::Error& e) {
    switch (e.kind) {
        case net::ErrorKind::Timeout:
        case net::ErrorKind::Connect:
        case net::ErrorKind::Send:
        case net::ErrorKind::Receive:
        case net::ErrorKind::UnexpectedEof: return true;
        case net::ErrorKind::Status: return e.status == 429 || (e.status >= 500 && e.status <= 599);
        default: return false;
    }
}

// Attempts 1 and 2 may retry; attempt 3 never does.
bool try_again(int attempt, const net::Error& e) { return attempt < kMaxTries && is_transient(e); }

}  // namespace vurnal::update
