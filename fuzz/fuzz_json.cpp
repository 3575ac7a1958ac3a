// The JSON reader: what it accepts is well-formed UTF-8 throughout and reads
// back as the same tree once written out again.
#include "common/json_reader.h"
#include "fuzz_support.h"

namespace {

using vurnal::json::Value;

// Parses the fuzzer's bytes as JSON and leaves inputs rejected with ReadError. It then requires
// every string value and member key to be valid UTF-8, writes the tree back with write, and
// requires the reparse to succeed and same to find both trees equal. write emits numbers by their
// stored text, and strings and keys through quote, so the round trip tests the reader's own number
// text and quoting.
std::string write(const Value& v) {
    switch (v.kind) {
    case Value::Kind::Null: return "null";
    case Value::Kind::Bool: return v.boolean ? "true" : "false";
    case Value::Kind::Number: return v.text;
    case Value::Kind::String: return vurnal::json::quote(v.text);
    case Value::Kind::Array: {
        std::string s = "[";
        for (size_t i = 0; i < v.items.size(); ++i) s += (i ? "," : "") + write(v.items[i]);
        return s + "]";
    }
    case Value::Kind::Object: {
        std::string s = "{";
        for (size_t i = 0; i < v.members.size(); ++i)
            s += (i ? "," : "") + vurnal::json::quote(v.members[i].key) + ":" + write(v.members[i].value);
        return s + "}";
    }
    }
    // Reached only for a kind outside the listed enumerators, which gives an empty text.
    return {};
}

bool same(const Value& a, const Value& b) {
    // Compares every scalar field and both sizes before recursing. Array items and object members
    // must match in order, including integral.
    if (a.kind != b.kind || a.boolean != b.boolean || a.integral != b.integral || a.text != b.text ||
        a.items.size() != b.items.size() || a.members.size() != b.members.size())
        return false;
    for (size_t i = 0; i < a.items.size(); ++i)
        if (!same(a.items[i], b.items[i])) return false;
    for (size_t i = 0; i < a.members.size(); ++i)
        if (a.members[i].key != b.members[i].key || !same(a.members[i].value, b.members[i].value)) return false;
    return true;
}

void check_texts(const Value& v) {
    FUZZ_RULE(v.kind != Value::Kind::String || vurnal::json::valid_utf8(v.text));
    for (const auto& item : v.items) check_texts(item);
    for (const auto& m : v.members) {
        FUZZ_RULE(vurnal::json::valid_utf8(m.key));
        check_texts(m.value);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Value v;
    try {
        v = vurnal::json::parse(vurnal::fuzz::as_text(data, size));
    } catch (const vurnal::json::ReadError&) {
        return 0;
    }
    check_texts(v);
    (void)vurnal::json::describe(v);
    const std::string again = write(v);
    Value back;
    try {
        back = vurnal::json::parse(again);
    } catch (const vurnal::json::ReadError& e) {
        // Text written from an accepted tree that no longer parses is a finding and aborts the
        // run.
        vurnal::fuzz::broken(e.what(), __FILE__, __LINE__);
    }
    FUZZ_RULE(same(v, back));
    return 0;
}
