#pragma once
// Whether a failed network operation is worth another attempt.
#include <optional>
#include <span>
#include <variant>

namespace vurnal::report {

enum class HttpFailureKind { Builder, Request, Redirect, Status, Body, Decode, Upgrade };

// A failure reported by the HTTP client.
struct HttpClientFailure {
    HttpFailureKind kind = HttpFailureKind::Request;
    bool is_connect = false;
    bool is_timeout = false;
    std::optional<int> status;  // for Status failures
};

enum class IoKind { ConnectionReset, ConnectionAborted, BrokenPipe, TimedOut, UnexpectedEof, NotFound, Other };

// An input/output failure of the operating system.
struct IoFailure {
    IoKind kind = IoKind::Other;
};

// The kind of a raw operating-system error code.
IoKind io_kind_from_errno(int code);

// Any other link of an error chain.
struct OtherFailure {};

using ErrorLink = std::variant<HttpClientFailure, IoFailure, OtherFailure>;

// Walks the chain from the outermost error inwards; true at the first
// transient link (connection failure, time-out, sending or body failure,
// status 429 or 5xx, connection reset or aborted, broken pipe, time-out,
// unexpected end of file).
bool is_transient_http_error(std::span<const ErrorLink> chain);

}  // namespace vurnal::report
