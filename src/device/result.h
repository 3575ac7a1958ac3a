/*
 * A value-or-error type: Result<T> holds either a T or an Error in a variant, and Status is the
 * case with no value. Both constructors are implicit, so functions can return a plain value, an
 * Error or err(...) directly.
 */
#pragma once
// Small value-or-error type used by the recorder link.
#include <string>
#include <utility>
#include <variant>

namespace vurnal::device {

struct Error {
    Error() = default;
    explicit Error(std::string t, std::string c = {}) : text(std::move(t)), cause(std::move(c)) {}
    std::string text;
    std::string cause;  // the underlying error, when there is one
    // The text "Write failed" with the cause "timeout" gives "Write failed: timeout".
    std::string full_text() const { return cause.empty() ? text : text + ": " + cause; }
};

template <class T>
class Result {
public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(Error e) : v_(std::in_place_index<1>, std::move(e)) {}
    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    // std::get throws std::bad_variant_access when the other alternative is held, so value() and
    // error() need a prior ok() check.
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const std::string& error() const { return std::get<1>(v_).text; }
    // The message with its cause.
    std::string full_error() const { return std::get<1>(v_).full_text(); }

private:
    std::variant<T, Error> v_;
};

struct Unit {};
using Status = Result<Unit>;
inline Status ok_status() { return Unit{}; }
inline Error err(std::string text) { return Error{std::move(text)}; }

}  // namespace vurnal::device
