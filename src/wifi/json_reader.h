#pragma once
// Strict JSON reading for the records of recorders and of the update service.
// Objects keep every key in order (a key given twice is seen), numbers keep
// whether they were written as integers, and readers report the first fault.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vurnal::json {

struct Value {
    enum class Kind { Null, Bool, Int, Uint, Float, String, Array, Object };
    Kind kind = Kind::Null;
    bool b = false;
    int64_t i = 0;
    uint64_t u = 0;
    double f = 0;
    std::string s;
    std::vector<Value> arr;
    std::vector<std::pair<std::string, Value>> obj;

    bool is_null() const { return kind == Kind::Null; }
    bool is_object() const { return kind == Kind::Object; }
    bool is_array() const { return kind == Kind::Array; }
    // First member with that key, or nullptr.
    const Value* find(std::string_view key) const;
};

// Thrown by the readers; parse functions turn it into an error text.
struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Parses one JSON value surrounded by optional white space; nesting deeper
// than 128 levels fails. Throws ReadError with the parser's message.
Value parse(std::string_view text);

// "string \"abc\"", "integer `5`", "map" ...: the found value for messages.
std::string describe(const Value& v);
[[noreturn]] void invalid_type(const Value& v, std::string_view expected);

// Typed reads of one value; throw ReadError on a wrong type or a value out of range.
uint64_t read_unsigned(const Value& v, uint64_t max, std::string_view type_name);
int64_t read_signed(const Value& v, int64_t min, int64_t max, std::string_view type_name);
inline uint8_t read_u8(const Value& v) { return static_cast<uint8_t>(read_unsigned(v, 255, "u8")); }
inline uint32_t read_u32(const Value& v) { return static_cast<uint32_t>(read_unsigned(v, UINT32_MAX, "u32")); }
inline uint64_t read_u64(const Value& v) { return read_unsigned(v, UINT64_MAX, "u64"); }
inline int32_t read_i32(const Value& v) { return static_cast<int32_t>(read_signed(v, INT32_MIN, INT32_MAX, "i32")); }
inline int64_t read_i64(const Value& v) { return read_signed(v, INT64_MIN, INT64_MAX, "i64"); }
std::string read_string(const Value& v);
bool read_bool(const Value& v);

// The members of one record: each field has a main key and optional
// alternative keys. Construction walks the object in order and fails on a
// listed key given twice ("duplicate field `main`"); other keys are skipped.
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
    // first absent one (by field order) so that later fields are still checked.
    const Value* req(size_t index);
    // Throws "missing field `x`" for the first absent required field.
    void finish() const;

private:
    std::vector<std::string> main_keys_;
    std::vector<const Value*> values_;
    std::optional<size_t> first_missing_;
};

}  // namespace vurnal::json
