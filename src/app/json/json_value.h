#pragma once
// A small strict JSON reader that keeps the file order of members (duplicates
// included) and the position of every value, so that record readers can reject
// duplicate keys and report where a value went wrong.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vurnal::app::json {

struct Pos {
    int line = 1;
    int column = 0;
};

struct Value {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text;   // string value, or the number as written
    bool integral = false;  // number without fraction or exponent
    std::vector<Value> items;
    std::vector<std::pair<std::string, Value>> members;  // file order, duplicates kept
    Pos end;  // position of the value's last character

    bool is_object() const { return kind == Kind::Object; }
    bool is_string() const { return kind == Kind::String; }
    bool is_array() const { return kind == Kind::Array; }
    // Last member with this key (as a map would keep it), or null.
    const Value* find(std::string_view key) const;
    // Integer value when the number is integral and fits.
    std::optional<int64_t> as_int64() const;
    std::optional<uint64_t> as_uint64() const;
    // Short description used in type errors: "string \"x\"", "integer `5`", ...
    std::string describe() const;
};

// Parses one JSON value surrounded by optional whitespace. The error text names
// the problem and ends with " at line L column C".
std::variant<Value, std::string> parse(std::string_view text);

// Appends the position to a message the way parse errors are written.
std::string at(const std::string& message, Pos pos);

bool valid_utf8(std::string_view bytes);

// The text as a quoted JSON string: quotation mark, backslash and control
// characters escaped, everything else as it is.
std::string quote(std::string_view text);

}  // namespace vurnal::app::json
