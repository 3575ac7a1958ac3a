// Which failed fetches from the update service are tried again.
#include "update/retry.h"

#include <gtest/gtest.h>

namespace vurnal::update {
namespace {

using net::Error;
using net::ErrorKind;

Error status(long code) { return Error{"HTTP " + std::to_string(code), ErrorKind::Status, code}; }
Error of_kind(ErrorKind kind) { return Error{"x", kind, 0}; }

TEST(RetryRule, TransientFailures) {
    struct Case {
        const char* name;
        Error error;
        bool transient;
    };
    const Case cases[] = {
        {"503", status(503), true},
        {"500", status(500), true},
        {"599", status(599), true},
        {"429", status(429), true},
        {"404", status(404), false},
        {"499", status(499), false},
        {"600", status(600), false},
        {"time-out", of_kind(ErrorKind::Timeout), true},
        {"no connection", of_kind(ErrorKind::Connect), true},
        {"send failure", of_kind(ErrorKind::Send), true},
        {"reset while reading", of_kind(ErrorKind::Receive), true},
        {"body ended early", of_kind(ErrorKind::UnexpectedEof), true},
        {"checksum, parse or TLS failure", Error::other("Weryfikacja sumy kontrolnej nie powiodla sie"), false},
        {"file system", of_kind(ErrorKind::File), false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_transient(c.error), c.transient) << c.name;
}

TEST(RetryRule, AtMostThreeTries) {
    EXPECT_TRUE(try_again(1, status(503)));
    EXPECT_TRUE(try_again(2, status(503)));
    EXPECT_FALSE(try_again(3, status(503)));
    EXPECT_FALSE(try_again(1, status(404)));
}

}  // namespace
}  // namespace vurnal::update
