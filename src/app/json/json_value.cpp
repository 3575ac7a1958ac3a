/*
 * A recursive-descent JSON parser over a string_view builds Value trees, and helpers read numbers
 * from their written text, describe values for messages, check UTF-8 and quote strings. The Parser
 * walks the text once with a byte index and a line/column position. Every error throws Failure
 * with the message and position, and parse turns that into the error branch of its variant. Before
 * failing on a bad byte the parser usually consumes it, so the reported column points at that
 * byte. Containers nest at most kMaxDepth deep.
 */
#include "json/json_value.h"

#include <charconv>
#include <cstdio>

namespace vurnal::app::json {
namespace {

// Depth counts open containers from 0 at the top level, so 128 nested arrays or objects parse and
// the 129th fails.
constexpr int kMaxDepth = 128;

struct Failure {
    std::string message;
};

class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    Value parse_document() {
        skip_ws();
        Value v = parse_value(0);
        skip_ws();
        // Anything but whitespace after the first value is an error; for "1 2" it is reported at
        // column 3, on the 2.
        if (i_ < s_.size()) {
            advance();
            fail("trailing characters");
        }
        return v;
    }

private:
    // pos_ is the position of the last consumed byte, so callers that want the bad byte named
    // advance over it first.
    [[noreturn]] void fail(const std::string& msg) { throw Failure{at(msg, pos_)}; }

    bool eof() const { return i_ >= s_.size(); }
    char peek() const { return s_[i_]; }
    // Consumes one byte and moves the position onto it.
    char advance() {
        // Columns count bytes, not characters, and restart at 0 after a newline so that the next
        // byte is column 1.
        char c = s_[i_++];
        if (c == '\n') {
            ++pos_.line;
            pos_.column = 0;
        } else {
            ++pos_.column;
        }
        return c;
    }
    void skip_ws() {
        while (!eof()) {
            char c = peek();
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
            advance();
        }
    }

    Value parse_value(int depth) {
        if (eof()) fail("EOF while parsing a value");
        char c = peek();
        Value v;
        switch (c) {
        case '{': v = parse_object(depth); break;
        case '[': v = parse_array(depth); break;
        case '"':
            advance();
            v.kind = Value::Kind::String;
            v.text = parse_string_body();
            break;
        case 't': literal("true"); v.kind = Value::Kind::Bool; v.boolean = true; break;
        case 'f': literal("false"); v.kind = Value::Kind::Bool; v.boolean = false; break;
        case 'n': literal("null"); v.kind = Value::Kind::Null; break;
        default:
            if (c == '-' || (c >= '0' && c <= '9')) {
                v = parse_number();
            } else {
                advance();
                fail("expected value");
            }
        }
        // end records where the value's last byte was consumed; in "[1,22]" the inner 22 ends at
        // column 5.
        v.end = pos_;
        return v;
    }

    // Checks each byte of the word, so "tru" fails with EOF and "trux" fails with expected ident.
    void literal(std::string_view word) {
        for (char w : word) {
            if (eof()) fail("EOF while parsing a value");
            if (advance() != w) fail("expected ident");
        }
    }

    Value parse_number() {
        size_t start = i_;
        bool integral = true;
        if (peek() == '-') advance();
        if (eof()) fail("EOF while parsing a value");
        // A leading 0 takes no further digits: in "01" the number ends after the 0 and the 1 is
        // left to the caller, where it fails as trailing or as a missing comma.
        if (peek() == '0') {
            advance();
        } else if (peek() >= '1' && peek() <= '9') {
            while (!eof() && peek() >= '0' && peek() <= '9') advance();
        } else {
            advance();
            fail("invalid number");
        }
        // A fraction or an exponent needs at least one digit, so "1." and "1e" fail; either one
        // marks the number as not integral.
        if (!eof() && peek() == '.') {
            integral = false;
            advance();
            if (eof() || peek() < '0' || peek() > '9') {
                if (!eof()) advance();
                fail("invalid number");
            }
            while (!eof() && peek() >= '0' && peek() <= '9') advance();
        }
        if (!eof() && (peek() == 'e' || peek() == 'E')) {
            integral = false;
            advance();
            if (!eof() && (peek() == '+' || peek() == '-')) advance();
            if (eof() || peek() < '0' || peek() > '9') {
                if (!eof()) advance();
                fail("invalid number");
            }
            while (!eof() && peek() >= '0' && peek() <= '9') advance();
        }
        Value v;
        v.kind = Value::Kind::Number;
        // The number is kept as written; conversion happens later in as_int64 and as_uint64.
        v.text = std::string(s_.substr(start, i_ - start));
        v.integral = integral;
        return v;
    }

    // Reads exactly four hex digits of either case; "00e9" gives 0xE9.
    unsigned hex4() {
        unsigned value = 0;
        for (int k = 0; k < 4; ++k) {
            if (eof()) fail("EOF while parsing a string");
            char c = advance();
            value <<= 4;
            if (c >= '0' && c <= '9') value |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') value |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') value |= unsigned(c - 'A' + 10);
            else fail("invalid escape");
        }
        return value;
    }

    // Encodes a code point in 1 to 4 bytes; 0xE9 becomes 0xC3 0xA9 (0xC0|3, then 0x80|0x29).
    static void append_utf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }

    // After the opening quotation mark; consumes the closing one.
    std::string parse_string_body() {
        std::string out;
        for (;;) {
            if (eof()) fail("EOF while parsing a string");
            char c = advance();
            if (c == '"') return out;
            // Raw bytes below 0x20, newline and tab included, must be escaped inside strings.
            if (static_cast<unsigned char>(c) < 0x20)
                fail("control character (\\u0000-\\u001F) found while parsing a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (eof()) fail("EOF while parsing a string");
            char e = advance();
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                unsigned cp = hex4();
                // A low surrogate may only follow a high one.
                if (cp >= 0xDC00 && cp <= 0xDFFF) fail("lone leading surrogate in hex escape");
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (eof() || advance() != '\\' || eof() || advance() != 'u')
                        fail("unexpected end of hex escape");
                    unsigned low = hex4();
                    if (low < 0xDC00 || low > 0xDFFF) fail("lone leading surrogate in hex escape");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                append_utf8(out, cp);
                break;
            }
            default: fail("invalid escape");
            }
        }
    }

    Value parse_object(int depth) {
        if (depth >= kMaxDepth) fail("recursion limit exceeded");
        advance();  // {
        Value v;
        v.kind = Value::Kind::Object;
        skip_ws();
        if (eof()) fail("EOF while parsing an object");
        // An empty object is accepted only here; after a comma a '}' is a trailing-comma error.
        if (peek() == '}') {
            advance();
            return v;
        }
        for (;;) {
            skip_ws();
            if (eof()) fail("EOF while parsing an object");
            if (peek() != '"') {
                advance();
                fail("key must be a string");
            }
            advance();
            std::string key = parse_string_body();
            skip_ws();
            if (eof()) fail("EOF while parsing an object");
            if (peek() != ':') {
                advance();
                fail("expected `:`");
            }
            advance();
            skip_ws();
            Value member = parse_value(depth + 1);
            // Members are appended in file order with duplicates included; find later picks the
            // last one.
            v.members.emplace_back(std::move(key), std::move(member));
            skip_ws();
            if (eof()) fail("EOF while parsing an object");
            char c = advance();
            if (c == '}') return v;
            if (c != ',') fail("expected `,` or `}`");
            skip_ws();
            if (!eof() && peek() == '}') {
                advance();
                fail("trailing comma");
            }
        }
    }

    Value parse_array(int depth) {
        if (depth >= kMaxDepth) fail("recursion limit exceeded");
        advance();  // [
        Value v;
        v.kind = Value::Kind::Array;
        skip_ws();
        if (eof()) fail("EOF while parsing a list");
        // As with objects, the empty case is checked before the loop, so "[1,]" is told apart from
        // "[]".
        if (peek() == ']') {
            advance();
            return v;
        }
        for (;;) {
            skip_ws();
            v.items.push_back(parse_value(depth + 1));
            skip_ws();
            if (eof()) fail("EOF while parsing a list");
            char c = advance();
            if (c == ']') return v;
            if (c != ',') fail("expected `,` or `]`");
            skip_ws();
            if (!eof() && peek() == ']') {
                advance();
                fail("trailing comma");
            }
        }
    }

    // The byte index into s_ and the line/column of the last consumed byte; column 0 means nothing
    // on the line is consumed yet.
    std::string_view s_;
    size_t i_ = 0;
    Pos pos_{1, 0};
};

}  // namespace

const Value* Value::find(std::string_view key) const {
    const Value* found = nullptr;
    // Scans every member and keeps the last match, so {"a":1,"a":2} finds 2.
    for (const auto& [k, v] : members)
        if (k == key) found = &v;
    return found;
}

std::optional<int64_t> Value::as_int64() const {
    if (kind != Kind::Number || !integral) return std::nullopt;
    int64_t out = 0;
    // from_chars must consume the whole text; out-of-range values fail and give nullopt, so
    // 9223372036854775808 converts only with as_uint64.
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return out;
}

std::optional<uint64_t> Value::as_uint64() const {
    // A leading '-' is rejected before from_chars, so "-0" gives nullopt here while as_int64 gives
    // 0.
    if (kind != Kind::Number || !integral || text.empty() || text[0] == '-') return std::nullopt;
    uint64_t out = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return out;
}

std::string Value::describe() const {
    switch (kind) {
    case Kind::Null: return "null";
    case Kind::Bool: return boolean ? "boolean `true`" : "boolean `false`";
    case Kind::Number:
        // Integral text too large for both 64-bit types is described as floating point.
        if (as_int64() || as_uint64()) return "integer `" + text + "`";
        return "floating point `" + text + "`";
    case Kind::String: return "string " + quote(text);
    case Kind::Array: return "sequence";
    case Kind::Object: return "map";
    }
    return "value";
}

std::string at(const std::string& message, Pos pos) {
    return message + " at line " + std::to_string(pos.line) + " column " + std::to_string(pos.column);
}

// Parse errors arrive as Failure and become the string branch of the result here.
std::variant<Value, std::string> parse(std::string_view text) {
    try {
        return Parser(text).parse_document();
    } catch (const Failure& f) {
        return f.message;
    }
}

bool valid_utf8(std::string_view s) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int len;
        uint32_t cp;
        // Lead bytes 0xC0, 0xC1 and 0xF5 and above are refused outright, since they can only start
        // overlong or out-of-range sequences.
        if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; }
        else return false;
        // A sequence cut off by the end of the text is invalid.
        if (i + len > n) return false;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong three- and four-byte forms, code points above 0x10FFFF and surrogates such as
        // ED A0 80 (0xD800) are rejected.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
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

}  // namespace vurnal::app::json
