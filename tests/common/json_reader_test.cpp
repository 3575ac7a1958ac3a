// The strict JSON reader shared by the settings, company and language files,
// the recorder records and the update manifest: what it refuses, with the
// message and position, and what it keeps.
#include "common/json_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vurnal::json {
namespace {

// A small record read the way the program's readers read theirs.
struct Probe {
    uint32_t id = 0;
    // Kept optional so that "byte": null can be read as no value at all.
    std::optional<uint8_t> byte;
    int64_t big = 0;
    std::string text;
    bool flag = false;
    std::vector<std::string> inner;
    std::vector<uint32_t> list;
};

Probe read_probe(std::string_view body) {
    const Value v = parse(body);
    // Each brace lists the keys one field accepts, the second being an alternative spelling (u8 or
    // byte). The index used below is that field's position in this list, and the last argument is
    // the name used in messages such as "expected struct Probe".
    Fields f(v, {{"id"}, {"u8", "byte"}, {"i64"}, {"text"}, {"flag"}, {"inner"}, {"list"}}, "struct Probe");
    Probe p;
    // Only id is read with req, so leaving it out fails with "missing field `id`", reported at the
    // object's closing brace (column 12 for {"text":"a"}). A null for it still reaches read_u32
    // and fails as a type error.
    if (auto x = f.req(0)) p.id = read_u32(*x);
    // opt takes null as absent, so "byte": null leaves byte empty instead of failing in read_u8.
    if (auto x = f.opt(1)) p.byte = read_u8(*x);
    if (auto x = f.get(2)) p.big = read_i64(*x);
    if (auto x = f.get(3)) p.text = read_string(*x);
    if (auto x = f.get(4)) p.flag = read_bool(*x);
    if (auto x = f.get(5))
        for_each_member(*x, "a map", [&](const std::string& key, const Value& value) {
            p.inner.push_back(key + "=" + read_string(value));
        });
    if (auto x = f.get(6))
        for (const Value& item : items_of(*x, "a sequence")) p.list.push_back(read_u32(item));
    // finish is called only after every listed field has been read.
    f.finish();
    return p;
}

std::string error_of(std::string_view body) {
    try {
        read_probe(body);
    } catch (const ReadError& e) {
        return e.what();
    }
    return "<accepted>";
}

TEST(JsonReader, RefusedTextsNameTheFaultAndWhereItWasFound) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    // This nests 129 arrays, one more than the reader takes: 128 levels parse in the accepted
    // test, and the 129th opening bracket fails at column 129.
    const std::string deep = std::string(129, '[') + std::string(129, ']');
    // Each message ends with the line and the 1-based column of the last character read, which for
    // a value is its final character; in {"id":1,"id":2} the 2 is at column 14. Empty input
    // reports column 0, and a position just after a line feed is column 0 of the next line. A
    // duplicate reached through either spelling is named by the field's first key, u8. Duplicates
    // of keys the probe never reads are refused too.
    const Case cases[] = {
        // Text
        {"empty", "", "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal at line 1 column 0"},
        {"only blanks", " \n\t", "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal at line 2 column 1"},
        {"byte-order mark", "\xEF\xBB\xBF{\"id\":1}", "unexpected byte-order mark at line 1 column 1"},
        {"trailing text", R"({"id":1} x)", "syntax error while parsing value - invalid literal; expected end of input at line 1 column 10"},
        {"second value", "{\"id\":1}\n{}", "syntax error while parsing value - unexpected '{'; expected end of input at line 2 column 1"},
        {"not json", "settings", "syntax error while parsing value - invalid literal at line 1 column 1"},
        {"unterminated string", R"({"id":1,"text":"abc)", "syntax error while parsing value - invalid string: missing closing quote at line 1 column 19"},
        {"unterminated object", R"({"id":1)", "syntax error while parsing object - unexpected end of input; expected '}' at line 1 column 7"},
        {"trailing comma", R"({"id":1,})", "syntax error while parsing object key - unexpected '}'; expected string literal at line 1 column 9"},
        {"invalid UTF-8 in a string", "{\"id\":1,\"text\":\"a\xFF\"}", "syntax error while parsing value - invalid string: ill-formed UTF-8 byte at line 1 column 18"},
        {"raw line feed in a string", "{\"id\":1,\"text\":\"a\nb\"}", "syntax error while parsing value - invalid string: control character U+000A (LF) must be escaped to \\u000A or \\n at line 2 column 0"},
        {"lone surrogate", R"({"id":1,"text":"\ud800x"})", "syntax error while parsing value - invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF at line 1 column 23"},
        {"number overflow", R"({"id":1e400})", "number overflow parsing '1e400' at line 1 column 11"},
        {"too deep", deep, "recursion limit exceeded at line 1 column 129"},
        {"multi-line position", "{\n  \"id\": 1,\n  \"u8\": 300\n}", "invalid value: integer `300`, expected u8 at line 3 column 11"},
        // Keys
        {"duplicate field", R"({"id":1,"id":2})", "duplicate field `id` at line 1 column 14"},
        {"duplicate through the alternative key", R"({"id":1,"u8":1,"byte":2})", "duplicate field `u8` at line 1 column 23"},
        {"alternative key twice", R"({"id":1,"byte":1,"byte":2})", "duplicate field `u8` at line 1 column 25"},
        {"duplicate of an unlisted key", R"({"id":1,"x":null,"x":[]})", "duplicate field `x` at line 1 column 23"},
        {"duplicate key at depth", R"({"id":1,"inner":{"a":"x","b":"y","a":"z"}})", "duplicate field `a` at line 1 column 40"},
        {"missing field", R"({"text":"a"})", "missing field `id` at line 1 column 12"},
        // Values
        {"not an object", "[1]", "invalid type: sequence, expected struct Probe at line 1 column 3"},
        {"above u8", R"({"id":1,"u8":256})", "invalid value: integer `256`, expected u8 at line 1 column 16"},
        {"negative for unsigned", R"({"id":-1})", "invalid value: integer `-1`, expected u32 at line 1 column 8"},
        {"above u32 in a list", R"({"id":1,"list":[1,4294967296]})", "invalid value: integer `4294967296`, expected u32 at line 1 column 28"},
        {"above i64", R"({"id":1,"i64":9223372036854775808})", "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 33"},
        {"below i64", R"({"id":1,"i64":-9223372036854775809})", "invalid value: integer `-9223372036854775809`, expected i64 at line 1 column 34"},
        {"beyond 64 bits", R"({"id":18446744073709551616})", "invalid value: integer `18446744073709551616`, expected u32 at line 1 column 26"},
        {"fraction for an integer", R"({"id":1.0})", "invalid type: floating point `1.0`, expected u32 at line 1 column 9"},
        {"exponent for an integer", R"({"id":1e2})", "invalid type: floating point `1e2`, expected u32 at line 1 column 9"},
        {"string for an integer", R"({"id":"1"})", "invalid type: string \"1\", expected u32 at line 1 column 9"},
        {"null for a required field", R"({"id":null})", "invalid type: null, expected u32 at line 1 column 10"},
        {"integer for a boolean", R"({"id":1,"flag":1})", "invalid type: integer `1`, expected a boolean at line 1 column 16"},
        {"boolean for a string", R"({"id":1,"text":true})", "invalid type: boolean `true`, expected a string at line 1 column 19"},
        {"escaped text in the message", R"({"id":"a\"b\n"})", "invalid type: string \"a\\\"b\\n\", expected u32 at line 1 column 14"},
        {"map for a list", R"({"id":1,"list":{}})", "invalid type: map, expected a sequence at line 1 column 17"},
    };
    for (const auto& c : cases) EXPECT_EQ(error_of(c.text), c.error) << c.name;
}

TEST(JsonReader, AcceptedTextsKeepValuesOrderAndTheFormOfNumbers) {
    // The members come in any order and are surrounded by whitespace and a trailing CR LF. Each
    // integer sits at its type's limit (0 and 4294967295 for u32, 255 for u8, the lowest i64). The
    // unlisted "skipped" object is passed over even though it holds a repeated key inside, unlike
    // the refused cases at the top level or in inner.
    const Probe p = read_probe(" {\"list\":[0,4294967295],\"u8\":255,\"id\":0,\"i64\":-9223372036854775808,"
                               "\"text\":\"\\u00e9\\ud83d\\ude00\\\"\\/\",\"inner\":{\"b\":\"1\",\"a\":\"2\"},"
                               "\"skipped\":{\"a\":1,\"a\":[[{}],1.5e3,null]}}\r\n");
    EXPECT_EQ(p.list, (std::vector<uint32_t>{0, 4294967295u}));
    EXPECT_EQ(p.byte, 255);
    EXPECT_EQ(p.big, INT64_MIN);
    // The escapes are decoded to UTF-8 bytes: the surrogate pair becomes one four-byte character,
    // and \" and \/ become plain characters.
    EXPECT_EQ(p.text, "\xC3\xA9\xF0\x9F\x98\x80\"/");
    EXPECT_EQ(p.inner, (std::vector<std::string>{"b=1", "a=2"}));
    EXPECT_EQ(read_probe(R"({"id":1,"byte":null})").byte, std::nullopt);

    // parse alone keeps every member, duplicates included, in document order. Each number keeps
    // its written form, so 2.50 and 1E+2 stay as written, while -0 reads as 0. integral is true
    // only for numbers without a fraction or exponent, even one too big for 64 bits.
    const Value v = parse(R"({"z":1,"a":-0,"z":2.50,"e":1E+2,"big":18446744073709551616,"s":"x"})");
    ASSERT_EQ(v.members.size(), 6u);
    const char* keys[] = {"z", "a", "z", "e", "big", "s"};
    const char* texts[] = {"1", "0", "2.50", "1E+2", "18446744073709551616", "x"};
    const bool integral[] = {true, true, false, false, true, false};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(v.members[i].key, keys[i]);
        EXPECT_EQ(v.members[i].value.text, texts[i]) << keys[i];
        EXPECT_EQ(v.members[i].value.integral, integral[i]) << keys[i];
    }
    EXPECT_EQ(v.find("z")->text, "1");
    // Counting characters, the 2 of 1E+2 is the 31st, and the closing brace of the whole object is
    // the 67th.
    EXPECT_EQ(v.members[3].value.end.column, 31);  // a number ends at its last digit
    EXPECT_EQ(v.end.column, 67);
    EXPECT_EQ(parse(" 12").end.column, 3);

    const std::string deepest = std::string(128, '[') + std::string(128, ']');
    // 128 levels are the most accepted; the last closing bracket is character 256.
    EXPECT_EQ(parse(deepest).end.column, 256);
}

TEST(JsonReader, Utf8Check) {
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xF4\x8F\xBF\xBF", true},
        {"\xFF", false},
        {"\xC0\xAF", false},          // overlong
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
        {"\xC5", false},              // cut short
        {"\xE2\x82", false},
        {"a\x80", false},
    };
    // The empty string counts as valid. Each refused case breaks one rule of UTF-8 encoding, and
    // the comments beside them name which.
    for (const auto& [bytes, valid] : cases) EXPECT_EQ(valid_utf8(bytes), valid) << testing::PrintToString(bytes);
}

}  // namespace
}  // namespace vurnal::json
