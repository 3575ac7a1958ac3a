// Which failed network attempts are worth another try.
#include <cerrno>

#include <gtest/gtest.h>

#include "report/transient_error.h"

namespace vurnal::report {
namespace {

// A Status failure with both flags false, so only the HTTP code decides the result.
HttpClientFailure status(int code) { return {HttpFailureKind::Status, false, false, code}; }

// The whole chain is checked, and one transient link is enough: a 404 on top of a connection reset
// counts as transient.
TEST(TransientError, WalksTheChain) {
    struct Case {
        const char* name;
        std::vector<ErrorLink> chain;
        bool transient;
    };
    // 503 and 429 are transient, while 404, 499 and 600 are not. The connect flag (on a Builder
    // failure) or the timeout flag (on a Decode failure) makes a failure transient whatever its
    // kind. Request and Body failures are transient, Redirect is not. Unexpected EOF and EPIPE
    // count; ENOENT, a lone OtherFailure and an empty chain do not.
    const std::vector<Case> cases = {
        {"503", {status(503)}, true},
        {"429", {status(429)}, true},
        {"404", {status(404)}, false},
        {"499", {status(499)}, false},
        {"600", {status(600)}, false},
        {"404 over a reset", {status(404), OtherFailure{}, IoFailure{IoKind::ConnectionReset}}, true},
        {"connect", {HttpClientFailure{HttpFailureKind::Builder, true, false, {}}}, true},
        {"timeout", {HttpClientFailure{HttpFailureKind::Decode, false, true, {}}}, true},
        {"request", {HttpClientFailure{HttpFailureKind::Request, false, false, {}}}, true},
        {"body", {HttpClientFailure{HttpFailureKind::Body, false, false, {}}}, true},
        {"redirect", {HttpClientFailure{HttpFailureKind::Redirect, false, false, {}}}, false},
        {"eof", {OtherFailure{}, IoFailure{IoKind::UnexpectedEof}}, true},
        {"broken pipe from errno", {IoFailure{io_kind_from_errno(EPIPE)}}, true},
        {"not found", {IoFailure{io_kind_from_errno(ENOENT)}}, false},
        {"other", {OtherFailure{}}, false},
        {"empty", {}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_transient_http_error(c.chain), c.transient) << c.name;
}

}  // namespace
}  // namespace vurnal::report
