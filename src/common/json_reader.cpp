/*
 * Parses JSON text into a Value tree through nlohmann's SAX interface and offers readers that
 * check a value's kind, range and keys. A CountingIterator feeds the parser and writes the bytes
 * taken so far into a counter the Builder reads at each event; Lines turns that count into the
 * line and column stored as each value's end. Members keep their order and duplicates, so the
 * readers, not the parser, decide what a repeated key means. Every error leaves through fail,
 * which throws ReadError with the position appended.
 */
#include "common/json_reader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <optional>
#include <unordered_set>

namespace vurnal::json {
namespace {

// Most containers open at once; the 129th nested one fails.
constexpr size_t kMaxDepth = 128;

// Walks the text over a pointer and publishes how many bytes the parser has
// taken, so that the handler knows where each value ends.
class CountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    // taken points to a counter shared with the Builder; begin anchors the count.
    CountingIterator(const char* at, const char* begin, size_t* taken) : at_(at), begin_(begin), taken_(taken) {}
    reference operator*() const { return *at_; }
    CountingIterator& operator++() {
        ++at_;
        *taken_ = static_cast<size_t>(at_ - begin_);
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator old = *this;
        ++*this;
        return old;
    }
    // Only the position is compared, so the end iterator is the one at text end.
    bool operator==(const CountingIterator& other) const { return at_ == other.at_; }

private:
    const char* at_;
    const char* begin_;
    size_t* taken_;
};

// Line and column of a byte count, moving forward through the text.
class Lines {
public:
    // Positions are cheap when asked in rising order; a smaller count rescans from the start.
    explicit Lines(std::string_view text) : text_(text) {}

    // Position of the last of the first `count` bytes (column 0 for none).
    Pos at(size_t count) {
        // Going backwards resets to the first line.
        if (count < done_) {
            done_ = 0;
            line_ = 1;
            line_start_ = 0;
        }
        for (; done_ < count && done_ < text_.size(); ++done_)
            if (text_[done_] == '\n') {
                ++line_;
                line_start_ = done_ + 1;
            }
        return Pos{line_, static_cast<int>(count - line_start_)};
    }

private:
    std::string_view text_;
    size_t done_ = 0;
    int line_ = 1;
    size_t line_start_ = 0;
};

// Builds the tree from the parser's events, keeping every member in order.
class Builder : public nlohmann::json_sax<nlohmann::json> {
public:
    // taken is the counter the CountingIterator advances; it must outlive the parse.
    Builder(std::string_view text, const size_t* taken) : text_(text), taken_(taken), lines_(text) {}

    Value root;
    std::string error;
    Pos error_pos;

    // Literal values end where the parser has read so far.
    bool null() override { return put(Value{}, *taken_); }
    bool boolean(bool v) override {
        Value x;
        x.kind = Value::Kind::Bool;
        x.boolean = v;
        return put(std::move(x), *taken_);
    }
    bool number_integer(number_integer_t v) override { return number(std::to_string(v), true); }
    bool number_unsigned(number_unsigned_t v) override { return number(std::to_string(v), true); }
    // The written text is kept, so "18446744073709551616" stays an integer here and only the
    // readers refuse it.
    bool number_float(number_float_t, const string_t& written) override {
        // Integers beyond 64 bits arrive here too; they stay integers.
        return number(written, written.find_first_of(".eE") == std::string::npos);
    }
    bool string(string_t& v) override {
        Value x;
        x.kind = Value::Kind::String;
        x.text = std::move(v);
        return put(std::move(x), *taken_);
    }
    // Returning false stops the parse.
    bool binary(binary_t&) override { return false; }  // not produced by JSON text
    bool start_object(std::size_t) override {
        Value x;
        x.kind = Value::Kind::Object;
        return open(std::move(x));
    }
    bool key(string_t& k) override {
        // Held until the next value is placed as this member.
        key_ = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override {
        Value x;
        x.kind = Value::Kind::Array;
        return open(std::move(x));
    }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t position, const std::string& last_token,
                     const nlohmann::detail::exception& ex) override {
        // "[json.exception.parse_error.101] parse error at line 1, column 2: syntax error ..."
        std::string message = ex.what();
        // The prefix up to "] " is the exception tag; for the example above the second erase
        // leaves "syntax error ...".
        if (auto p = message.find("] "); p != std::string::npos) message.erase(0, p + 2);
        if (message.starts_with("parse error"))
            if (auto p = message.find(": "); p != std::string::npos) message.erase(0, p + 2);
        // The input is not repeated in messages: answers may carry card numbers.
        const std::string echo = "; last read: '" + last_token + "'";
        if (auto p = message.find(echo); p != std::string::npos) message.erase(p, echo.size());
        // The parser counts the end of the input as one more character.
        return failed(std::move(message), std::min(position, text_.size()));
    }

private:
    // Numbers keep their written text; conversion happens in the readers.
    bool number(std::string written, bool integral) {
        Value x;
        x.kind = Value::Kind::Number;
        x.text = std::move(written);
        x.integral = integral;
        // A number ends where a non-digit follows; the parser has taken that one too.
        size_t end = *taken_;
        // In "[12]" the parser has taken 4 bytes when the number arrives; byte 3 is ']', so the
        // end moves back to the '2'. At the end of the input nothing is dropped.
        if (end > 0 && (text_[end - 1] < '0' || text_[end - 1] > '9')) --end;
        return put(std::move(x), end);
    }
    // Always returns false so the caller can return it to stop the parse.
    bool failed(std::string message, size_t position) {
        error = std::move(message);
        error_pos = lines_.at(position);
        return false;
    }
    // With an empty stack the value is the document root; otherwise it goes into the innermost
    // open container, with the pending key when that is an object.
    Value& place(Value v) {
        if (stack_.empty()) {
            root = std::move(v);
            return root;
        }
        Value& top = *stack_.back();
        if (top.kind == Value::Kind::Object) {
            top.members.push_back(Member{std::move(key_), std::move(v)});
            return top.members.back().value;
        }
        top.items.push_back(std::move(v));
        return top.items.back();
    }
    bool put(Value v, size_t end) {
        // The end position is recorded on the stored value, not on the moved-from one.
        place(std::move(v)).end = lines_.at(end);
        return true;
    }
    bool open(Value v) {
        // The depth is checked before placing, so an over-deep container is never added.
        if (stack_.size() >= kMaxDepth) return failed("recursion limit exceeded", *taken_);
        stack_.push_back(&place(std::move(v)));
        return true;
    }
    bool close() {
        // End of a container is just after its closing bracket.
        stack_.back()->end = lines_.at(*taken_);
        stack_.pop_back();
        return true;
    }

    std::string_view text_;
    const size_t* taken_;
    Lines lines_;
    // Pointers stay valid because only the innermost open container grows; each parent's vector is
    // unchanged while a child is open.
    std::vector<Value*> stack_;
    std::string key_;
};

std::string with_pos(const std::string& message, Pos pos) {
    return message + " at line " + std::to_string(pos.line) + " column " + std::to_string(pos.column);
}

[[noreturn]] void invalid_value(const Value& v, std::string_view type_name) {
    // Used for the right kind with an unacceptable value, such as an out-of-range integer.
    fail("invalid value: " + describe(v) + ", expected " + std::string(type_name), v.end);
}

template <class T>
std::optional<T> integer_of(const Value& v) {
    T out{};
    const char* first = v.text.data();
    const char* last = first + v.text.size();
    // The whole text must convert: a leading '-' fails for uint64_t, as does a value beyond the
    // type's range.
    auto [p, ec] = std::from_chars(first, last, out);
    if (ec != std::errc() || p != last) return std::nullopt;
    return out;
}

}  // namespace

// Linear search; with repeated keys the first one is returned.
const Value* Value::find(std::string_view key) const {
    for (const auto& [k, v] : members)
        if (k == key) return &v;
    return nullptr;
}

// Never returns normally, which lets invalid_value be declared noreturn.
void fail(const std::string& message, Pos pos) { throw ReadError(with_pos(message, pos)); }

Value parse(std::string_view text) {
    // The parser would skip a byte-order mark; a document here has none.
    if (text.starts_with("\xEF\xBB\xBF")) fail("unexpected byte-order mark", Pos{1, 1});
    size_t taken = 0;
    Builder builder(text, &taken);
    const char* begin = text.data();
    // With strict set, text after the first complete value is an error.
    const bool ok = nlohmann::json::sax_parse(CountingIterator(begin, begin, &taken),
                                              CountingIterator(begin + text.size(), begin, &taken), &builder,
                                              nlohmann::json::input_format_t::json, true);
    // A stop with no message recorded gets the generic text.
    if (!ok) fail(builder.error.empty() ? std::string("invalid JSON") : builder.error, builder.error_pos);
    return std::move(builder.root);
}

std::string describe(const Value& v) {
    switch (v.kind) {
    case Value::Kind::Null: return "null";
    case Value::Kind::Bool: return v.boolean ? "boolean `true`" : "boolean `false`";
    // Yields for example "integer `300`" or "floating point `1.5`".
    case Value::Kind::Number: return (v.integral ? "integer `" : "floating point `") + v.text + "`";
    case Value::Kind::String: return "string " + quote(v.text);
    case Value::Kind::Array: return "sequence";
    case Value::Kind::Object: return "map";
    }
    return "value";
}

void invalid_type(const Value& v, std::string_view expected) {
    fail("invalid type: " + describe(v) + ", expected " + std::string(expected), v.end);
}

uint64_t read_unsigned(const Value& v, uint64_t max, std::string_view type_name) {
    // A non-integral number counts as the wrong type, not a wrong value.
    if (!v.is_number() || !v.integral) invalid_type(v, type_name);
    auto n = integer_of<uint64_t>(v);  // fails for negative numbers and beyond 64 bits
    // Out of range or not convertible, e.g. 300 with max 255: "invalid value: integer `300`,
    // expected " plus type_name.
    if (!n || *n > max) invalid_value(v, type_name);
    return *n;
}

int64_t read_signed(const Value& v, int64_t min, int64_t max, std::string_view type_name) {
    if (!v.is_number() || !v.integral) invalid_type(v, type_name);
    auto n = integer_of<int64_t>(v);
    if (!n || *n < min || *n > max) invalid_value(v, type_name);
    return *n;
}

std::string read_string(const Value& v) {
    if (!v.is_string()) invalid_type(v, "a string");
    return v.text;
}

bool read_bool(const Value& v) {
    if (!v.is_bool()) invalid_type(v, "a boolean");
    return v.boolean;
}

void for_each_member(const Value& v, std::string_view expected,
                     const std::function<void(const std::string& key, const Value& value)>& visit) {
    if (!v.is_object()) invalid_type(v, expected);
    // Views point into the member keys, which outlive the loop.
    std::unordered_set<std::string_view> seen;
    seen.reserve(v.members.size());
    for (const auto& [key, value] : v.members) {
        // Reported at the second occurrence's end.
        if (!seen.insert(key).second) fail("duplicate field `" + key + "`", value.end);
        // With no visitor the loop only checks for repeated keys.
        if (visit) visit(key, value);
    }
}

void check_unique_keys(const Value& object) { for_each_member(object, "a map", nullptr); }

const std::vector<Value>& items_of(const Value& v, std::string_view expected) {
    if (!v.is_array()) invalid_type(v, expected);
    return v.items;
}

// Each inner list names one field, its first name being the one used in messages; a member matches
// the first field listing its key, and values_ keeps a pointer per field.
Fields::Fields(const Value& object, std::initializer_list<std::initializer_list<const char*>> keys,
               std::string_view expected)
    : object_(object) {
    if (!object.is_object()) invalid_type(object, expected);
    std::vector<std::vector<std::string_view>> names;
    for (const auto& alternatives : keys) {
        names.emplace_back(alternatives.begin(), alternatives.end());
        main_keys_.emplace_back(*alternatives.begin());
    }
    values_.assign(names.size(), nullptr);
    std::unordered_set<std::string_view> other_keys;
    for (const auto& [key, value] : object.members) {
        size_t field = names.size();
        for (size_t i = 0; i < names.size() && field == names.size(); ++i)
            for (std::string_view name : names[i])
                if (key == name) field = i;
        if (field == names.size()) {
            // Keys no field names are allowed but still may not repeat.
            if (!other_keys.insert(key).second) fail("duplicate field `" + key + "`", value.end);
            continue;
        }
        // An alternative key counts as the field itself.
        if (values_[field] != nullptr) fail("duplicate field `" + main_keys_[field] + "`", value.end);
        values_[field] = &value;
    }
}

const Value* Fields::req(size_t index) {
    const Value* v = values_[index];
    // The lowest-indexed missing field among those asked for is remembered, so finish names it
    // whatever the request order.
    if (v == nullptr && index < first_missing_) first_missing_ = index;
    return v;
}

void Fields::finish() const {
    // Reported at the end of the whole object.
    if (first_missing_ != SIZE_MAX) fail("missing field `" + main_keys_[first_missing_] + "`", object_.end);
}

bool valid_utf8(std::string_view s) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        uint32_t cp;
        // C0 and C1 would only start overlong two-byte forms, so two-byte leads start at C2.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid.
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            // For E2 82 AC: 0x2, then 0x82, then 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Rejects overlong three- and four-byte forms and values above 0x10FFFF.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
        // UTF-16 surrogate values are not characters in UTF-8.
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;
        i += len;
    }
    return true;
}

std::string quote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
                out += buf;
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

}  // namespace vurnal::json
