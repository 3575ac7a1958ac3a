/*
 * Sorts failures from an error chain into ones worth retrying and ones not. io_kind_from_errno
 * turns an operating-system error code into an IoKind, and is_transient_http_error checks each
 * link of the chain for a transient case.
 */
#include "report/transient_error.h"

#include <cerrno>

namespace vurnal::report {

IoKind io_kind_from_errno(int code) {
    switch (code) {
    // No errno value maps to UnexpectedEof, so that kind comes only from failures built elsewhere.
    case ECONNRESET: return IoKind::ConnectionReset;
    case ECONNABORTED: return IoKind::ConnectionAborted;
    case EPIPE: return IoKind::BrokenPipe;
    case ETIMEDOUT: return IoKind::TimedOut;
    case ENOENT: return IoKind::NotFound;
    default: return IoKind::Other;
    }
}

bool is_transient_http_error(std::span<const ErrorLink> chain) {
    for (const auto& link : chain) {
        if (const auto* http = std::get_if<HttpClientFailure>(&link)) {
            // Each link is checked on its own and the first match decides. OtherFailure links are
            // passed over, and a chain with no match gives false.
            if (http->is_connect || http->is_timeout) return true;
            if (http->kind == HttpFailureKind::Request || http->kind == HttpFailureKind::Body) return true;
            // A Status failure with no status code is never transient. For example, 503 and 429
            // give true, while 404 falls through.
            if (http->kind == HttpFailureKind::Status && http->status &&
                (*http->status == 429 || (*http->status >= 500 && *http->status <= 599)))
                return true;
        } else if (const auto* io = std::get_if<IoFailure>(&link)) {
            switch (io->kind) {
            case IoKind::ConnectionReset:
            case IoKind::ConnectionAborted:
            case IoKind::BrokenPipe:
            case IoKind::TimedOut:
            case IoKind::UnexpectedEof: return true;
            default: break;
            }
        }
    }
    return false;
}

}  // namespace vurnal::report
