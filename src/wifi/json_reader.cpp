/*
 * Turns JSON text into a Value tree and reads typed values out of it, reporting every fault as a
 * ReadError. parse feeds nlohmann's SAX parser into Builder, which keeps object members as an
 * ordered list of pairs, so a repeated key survives for Fields to detect. The read_* functions and
 * invalid_type build their texts from describe, so faults read as "invalid type/value: <found>,
 * expected <wanted>". Fields indexes a record's members once by position; callers then take values
 * with get, opt or req and call finish last, so the first missing required field is reported only
 * after the other fields have been read.
 */
#include "wifi/json_reader.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace vurnal::json {

// Linear scan over the ordered members, so when a key appears twice the earlier member is
// returned.
const Value* Value::find(std::string_view key) const {
    for (const auto& [k, v] : obj)
        if (k == key) return &v;
    return nullptr;
}

namespace {

// Checked in open against the count of containers still open: opening a container while 128 are
// open fails, so the 129th nested level is rejected.
constexpr size_t kMaxDepth = 128;

// Builds a Value tree from the SAX events without merging repeated keys.
class Builder : public nlohmann::json_sax<nlohmann::json> {
public:
    // Holds the whole document once parsing succeeds; a document that is a single scalar lands
    // here directly through put.
    Value root;
    // Set by parse_error or by the depth check in open; parse falls back to "invalid JSON" when it
    // stays empty.
    std::string error;

    bool null() override { return put(Value{}); }
    bool boolean(bool v) override {
        Value x;
        x.kind = Value::Kind::Bool;
        x.b = v;
        return put(std::move(x));
    }
    bool number_integer(number_integer_t v) override {
        Value x;
        x.kind = Value::Kind::Int;
        x.i = v;
        return put(std::move(x));
    }
    bool number_unsigned(number_unsigned_t v) override {
        Value x;
        x.kind = Value::Kind::Uint;
        x.u = v;
        return put(std::move(x));
    }
    bool number_float(number_float_t v, const string_t&) override {
        Value x;
        x.kind = Value::Kind::Float;
        x.f = v;
        return put(std::move(x));
    }
    bool string(string_t& v) override {
        Value x;
        x.kind = Value::Kind::String;
        x.s = std::move(v);
        return put(std::move(x));
    }
    // Plain JSON text has no binary values; should such an event come, it is stored as null.
    bool binary(binary_t&) override { return put(Value{}); }
    bool start_object(std::size_t) override {
        Value x;
        x.kind = Value::Kind::Object;
        return open(std::move(x));
    }
    // The key waits here until the next put or open consumes it as the member's name; in JSON each
    // value directly follows its key, so one slot is enough.
    bool key(string_t& k) override {
        pending_key_ = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override {
        Value x;
        x.kind = Value::Kind::Array;
        return open(std::move(x));
    }
    bool end_array() override { return close(); }
    // Returning false makes sax_parse stop and return false, which parse turns into a ReadError
    // carrying this text.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        error = ex.what();
        // nlohmann prefixes "[json.exception.parse_error.101] "; keep the message.
        if (auto p = error.find("] "); p != std::string::npos) error.erase(0, p + 2);
        return false;
    }

private:
    // Adds a finished scalar to the innermost open container, or makes it the root when no
    // container is open.
    bool put(Value v) {
        if (stack_.empty()) {
            root = std::move(v);
            return true;
        }
        Value* top = stack_.back();
        if (top->kind == Value::Kind::Object)
            top->obj.emplace_back(std::move(pending_key_), std::move(v));
        else
            top->arr.push_back(std::move(v));
        return true;
    }
    // Adds a new container as put does, then pushes a pointer to where it now lives so its
    // children go into it. The pointers stay valid because only the innermost container's vector
    // grows while it is open; the vectors holding its ancestors are not touched until it closes.
    bool open(Value v) {
        if (stack_.size() >= kMaxDepth) {
            error = "recursion limit exceeded";
            return false;
        }
        Value* slot;
        if (stack_.empty()) {
            root = std::move(v);
            slot = &root;
        } else {
            Value* top = stack_.back();
            if (top->kind == Value::Kind::Object) {
                top->obj.emplace_back(std::move(pending_key_), std::move(v));
                slot = &top->obj.back().second;
            } else {
                top->arr.push_back(std::move(v));
                slot = &top->arr.back();
            }
        }
        stack_.push_back(slot);
        return true;
    }
    // nlohmann emits an end event only for a container it reported opening, and a failed open
    // stops the parse, so the matching entry is on top of the stack here.
    bool close() {
        stack_.pop_back();
        return true;
    }
    // Path from the root to the innermost open container; empty before the first value and after
    // the root closes.
    std::vector<Value*> stack_;
    std::string pending_key_;
};

std::string number_text(double f) {
    std::string s = std::to_string(f);
    return s;
}

}  // namespace

Value parse(std::string_view text) {
    Builder b;
    // The final true makes the parse strict, so anything other than white space after the value
    // fails, e.g. "1 2".
    bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &b, nlohmann::json::input_format_t::json, true);
    if (!ok) throw ReadError(b.error.empty() ? std::string("invalid JSON") : b.error);
    return std::move(b.root);
}

// Used in error texts; both integer kinds print alike, e.g. -3 gives "integer `-3`" and 7 gives
// "integer `7`".
std::string describe(const Value& v) {
    switch (v.kind) {
        case Value::Kind::Null: return "null";
        case Value::Kind::Bool: return std::string("boolean `") + (v.b ? "true" : "false") + "`";
        case Value::Kind::Int: return "integer `" + std::to_string(v.i) + "`";
        case Value::Kind::Uint: return "integer `" + std::to_string(v.u) + "`";
        case Value::Kind::Float: return "floating point `" + number_text(v.f) + "`";
        case Value::Kind::String: return "string \"" + v.s + "\"";
        case Value::Kind::Array: return "sequence";
        case Value::Kind::Object: return "map";
    }
    return "value";
}

void invalid_type(const Value& v, std::string_view expected) {
    throw ReadError("invalid type: " + describe(v) + ", expected " + std::string(expected));
}

// The parser gives Int only to numbers written with a minus, so a negative integer fails as an
// invalid value rather than a type, e.g. -1 read as u8 gives "invalid value: integer `-1`,
// expected u8"; floats, strings and the rest fail as invalid type.
uint64_t read_unsigned(const Value& v, uint64_t max, std::string_view type_name) {
    if (v.kind == Value::Kind::Uint) {
        if (v.u > max) throw ReadError("invalid value: " + describe(v) + ", expected " + std::string(type_name));
        return v.u;
    }
    if (v.kind == Value::Kind::Int)
        throw ReadError("invalid value: " + describe(v) + ", expected " + std::string(type_name));
    invalid_type(v, type_name);
}

// A number without a minus arrives as Uint and only the upper bound is checked, which suffices for
// the zero or negative minimums the inline readers pass; e.g. 3000000000 read as i32 fails as an
// invalid value.
int64_t read_signed(const Value& v, int64_t min, int64_t max, std::string_view type_name) {
    if (v.kind == Value::Kind::Int) {
        if (v.i < min || v.i > max)
            throw ReadError("invalid value: " + describe(v) + ", expected " + std::string(type_name));
        return v.i;
    }
    if (v.kind == Value::Kind::Uint) {
        if (v.u > static_cast<uint64_t>(max))
            throw ReadError("invalid value: " + describe(v) + ", expected " + std::string(type_name));
        return static_cast<int64_t>(v.u);
    }
    invalid_type(v, type_name);
}

std::string read_string(const Value& v) {
    if (v.kind != Value::Kind::String) invalid_type(v, "a string");
    return v.s;
}

bool read_bool(const Value& v) {
    if (v.kind != Value::Kind::Bool) invalid_type(v, "a boolean");
    return v.b;
}

// Each inner key list must be non-empty, since its first entry becomes the main key used in
// messages. Each member is matched to the first field listing its key; a second member for the
// same field, under the same or an alternative key, throws. E.g. keys {{"id","ident"}} with
// {"ident":1,"id":2} gives "duplicate field `id`".
Fields::Fields(const Value& object, std::initializer_list<std::initializer_list<const char*>> keys,
               std::string_view expected) {
    if (!object.is_object()) invalid_type(object, expected);
    std::vector<std::vector<std::string_view>> names;
    for (const auto& alts : keys) {
        names.emplace_back(alts.begin(), alts.end());
        main_keys_.emplace_back(*alts.begin());
    }
    values_.assign(names.size(), nullptr);
    for (const auto& [k, v] : object.obj) {
        for (size_t i = 0; i < names.size(); ++i) {
            bool match = false;
            for (auto n : names[i])
                if (k == n) match = true;
            if (!match) continue;
            if (values_[i] != nullptr) throw ReadError("duplicate field `" + main_keys_[i] + "`");
            values_[i] = &v;
            break;
        }
    }
}

const Value* Fields::req(size_t index) {
    const Value* v = values_[index];
    // Keeps the smallest absent index whatever order req is called in, so finish names the absent
    // field that comes first in the key list.
    if (v == nullptr && (!first_missing_ || index < *first_missing_)) first_missing_ = index;
    return v;
}

void Fields::finish() const {
    if (first_missing_) throw ReadError("missing field `" + main_keys_[*first_missing_] + "`");
}

}  // namespace vurnal::json
