#pragma once
// Error values of the network code and a small result type carrying either.
#include <string>
#include <utility>
#include <variant>

namespace vurnal::net {

// What kind of failure an error is; the retry rule of the downloads looks at it.
enum class ErrorKind {
    Other,       // the program's own checks, parse errors, TLS failures
    Timeout,     // the request ran out of time
    Connect,     // no connection (name not resolved, refused, unreachable)
    Send,        // failure while sending the request
    Receive,     // failure while reading the reply (reset, aborted)
    Status,      // HTTP status outside 200-299
    UnexpectedEof,  // the body ended early
    File,        // file system
};

struct Error {
    std::string text;
    ErrorKind kind = ErrorKind::Other;
    long status = 0;  // HTTP status for ErrorKind::Status

    static Error other(std::string t) { return Error{std::move(t), ErrorKind::Other, 0}; }
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Error e) : v_(std::in_place_index<1>, std::move(e)) {}
    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    const Error& error() const { return std::get<1>(v_); }

private:
    std::variant<T, Error> v_;
};

struct Unit {};

}  // namespace vurnal::net
