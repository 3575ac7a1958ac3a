#pragma once
// Strict JSON reading for the program's files and the answers of recorders and
// the update service. `parse` builds a tree that keeps member order, whether a
// number was written as an integer, and where each value ends; the read
// functions below turn it into records and report the first fault as
// "<message> at line L column C".
//
// Keys given twice are refused in every object that is read (`Fields`,
// `for_each_member`, `check_unique_keys`); a value that a reader skips is only
// checked for well-formed JSON.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vurnal::json {

// Line (from 1) and column (bytes from the start of the line, counting the
// character at the position) in the text.
struct Pos {
    int line = 1;
    int column = 0;
};

struct Member;

struct Value {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    bool integral = false;  // a number without fraction or exponent
    std::string text;       // the string, or the number as written
    std::vector<Value> items;
    std::vector<Member> members;  // file order, repeated keys kept
    Pos end;  // position of the value's last character

    bool is_null() const { return kind == Kind::Null; }
    bool is_bool() const { return kind == Kind::Bool; }
    bool is_number() const { return kind == Kind::Number; }
    bool is_string() const { return kind == Kind::String; }
    bool is_array() const { return kind == Kind::Array; }
    bool is_object() const { return kind == Kind::Object; }
    // First member with that key, or nullptr.
    const Value* find(std::string_view key) const;
};

// One member of an object. A plain struct rather than std::pair: the pair's
// constructors ask traits of Value, which is not complete inside its own body.
struct Member {
    std::string key;
    Value value;
};

// A fault of the text or of a value; what() ends with the position.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& message, Pos pos);

// Parses one JSON value surrounded by optional white space (space, tab, line
// feed, carriage return). An empty text, a byte-order mark, anything after the
// value, nesting deeper than 128 levels and strings that are not UTF-8 fail.
Value parse(std::string_view text);

// "null", "boolean `true`", "integer `5`", "floating point `1.5`",
// "string \"x\"", "sequence", "map": the found value in messages.
std::string describe(const Value& v);
// "invalid type: <found>, expected <expected>".
[[noreturn]] void invalid_type(const Value& v, std::string_view expected);

// Integers in a type's range; a number out of range is an "invalid value",
// anything else (fractions and exponents included) an "invalid type".
uint64_t read_unsigned(const Value& v, uint64_t max, std::string_view type_name);
int64_t read_signed(const Value& v, int64_t min, int64_t max, std::string_view type_name);
inline uint8_t read_u8(const Value& v) { return static_cast<uint8_t>(read_unsigned(v, UINT8_MAX, "u8")); }
inline uint32_t read_u32(const Value& v) { return static_cast<uint32_t>(read_unsigned(v, UINT32_MAX, "u32")); }
inline uint64_t read_u64(const Value& v) { return read_unsigned(v, UINT64_MAX, "u64"); }
inline int32_t read_i32(const Value& v) { return static_cast<int32_t>(read_signed(v, INT32_MIN, INT32_MAX, "i32")); }
inline int64_t read_i64(const Value& v) { return read_signed(v, INT64_MIN, INT64_MAX, "i64"); }
std::string read_string(const Value& v);
bool read_bool(const Value& v);

// Visits the members of an object in file order. A key that an earlier member
// already has fails with "duplicate field `key`" before its value is visited;
// a value that is not an object is an invalid type.
void for_each_member(const Value& v, std::string_view expected,
                     const std::function<void(const std::string& key, const Value& value)>& visit);
// The same check of the keys without visiting the values.
void check_unique_keys(const Value& object);
// The elements of an array; anything else fails.
const std::vector<Value>& items_of(const Value& v, std::string_view expected);

// The members of one record: each field has a main key and optional
// alternative keys. Construction walks the object in order and fails on a key
// given twice, naming the field's main key for a listed one; other keys are
// skipped.
class Fields {
public:
    Fields(const Value& object, std::initializer_list<std::initializer_list<const char*>> keys,
           std::string_view expected);

    // The field's value, nullptr when absent.
    const Value* get(size_t index) const { return values_[index]; }
    // The field's value when present and not null.
    const Value* opt(size_t index) const {
        const Value* v = values_[index];
        return (v == nullptr || v->is_null()) ? nullptr : v;
    }
    // The value of a required field; nullptr when absent, remembering the
    // first absent one (by field order) so that later fields are still read.
    const Value* req(size_t index);
    // Fails with "missing field `x`" for the first absent required field.
    void finish() const;

private:
    const Value& object_;
    std::vector<std::string> main_keys_;
    std::vector<const Value*> values_;
    size_t first_missing_ = SIZE_MAX;
};

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool valid_utf8(std::string_view bytes);

// The text as a JSON string: quotation mark, backslash and control characters
// escaped, everything else as it is.
std::string quote(std::string_view text);

}  // namespace vurnal::json
