// settings.json text: strict reading (types, ranges, duplicates, required keys)
// and compact writing in file order.
#include "json/json_value.h"
#include "settings/settings.h"

#include <array>
#include <limits>
#include <string_view>

namespace vurnal::app {
namespace {

using json::Value;

enum class Kind { I32, U32, Bool, Text, Path, Dirs, Ids };

struct Field {
    std::string_view key;
    Kind kind;
    bool required;
    void* (*member)(Settings&);
};

#define VURNAL_FIELD(name, kind, req) \
    Field{#name, Kind::kind, req, [](Settings& s) -> void* { return &s.name; }}

const std::array<Field, 39>& fields() {
    static const std::array<Field, 39> table = {
        VURNAL_FIELD(ui_scale_percent, I32, false),
        VURNAL_FIELD(time_sync_mode, I32, false),
        VURNAL_FIELD(auto_sync_usb, Bool, false),
        VURNAL_FIELD(auto_update, Bool, true),
        VURNAL_FIELD(company_name, Text, true),
        VURNAL_FIELD(company_addr, Text, true),
        VURNAL_FIELD(company_addr2, Text, false),
        VURNAL_FIELD(company_tin, Text, true),
        VURNAL_FIELD(identifier_type, I32, false),
        VURNAL_FIELD(company_logo, Path, true),
        VURNAL_FIELD(count_break, Bool, true),
        VURNAL_FIELD(count_remote, Bool, true),
        VURNAL_FIELD(break_time, I32, true),
        VURNAL_FIELD(work_time, Text, false),
        VURNAL_FIELD(language, Text, false),
        VURNAL_FIELD(name_order, I32, false),
        VURNAL_FIELD(date_format, I32, false),
        VURNAL_FIELD(min_break_time, I32, false),
        VURNAL_FIELD(max_break_warning, I32, false),
        VURNAL_FIELD(window_maximized, Bool, false),
        VURNAL_FIELD(window_width, U32, false),
        VURNAL_FIELD(window_height, U32, false),
        VURNAL_FIELD(last_dirs, Dirs, false),
        VURNAL_FIELD(backup_before_import, Bool, false),
        VURNAL_FIELD(auto_backup_mode, I32, false),
        VURNAL_FIELD(last_auto_backup_date, Text, false),
        VURNAL_FIELD(report_device_type, I32, false),
        VURNAL_FIELD(report_start_year, I32, false),
        VURNAL_FIELD(report_start_month, I32, false),
        VURNAL_FIELD(report_start_day, I32, false),
        VURNAL_FIELD(report_end_year, I32, false),
        VURNAL_FIELD(report_end_month, I32, false),
        VURNAL_FIELD(report_end_day, I32, false),
        VURNAL_FIELD(report_selected_worker_ids, Ids, false),
        VURNAL_FIELD(last_report_format, Text, false),
        VURNAL_FIELD(pdf_margin_left, I32, false),
        VURNAL_FIELD(pdf_margin_right, I32, false),
        VURNAL_FIELD(pdf_margin_top, I32, false),
        VURNAL_FIELD(pdf_margin_bottom, I32, false),
    };
    return table;
}
#undef VURNAL_FIELD

std::string type_error(const Value& v, std::string_view expected) {
    return json::at("invalid type: " + v.describe() + ", expected " + std::string(expected), v.end);
}

// An integer of the given range; a fitting error otherwise.
template <class T>
std::optional<std::string> read_int(const Value& v, T& out, std::string_view name) {
    if (v.kind == Value::Kind::Number && v.integral) {
        if (auto i = v.as_int64()) {
            if (*i >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
                *i <= static_cast<int64_t>(std::numeric_limits<T>::max())) {
                out = static_cast<T>(*i);
                return std::nullopt;
            }
            return json::at("invalid value: integer `" + v.text + "`, expected " + std::string(name), v.end);
        }
        if (v.as_uint64())
            return json::at("invalid value: integer `" + v.text + "`, expected " + std::string(name), v.end);
    }
    return type_error(v, name);
}

std::optional<std::string> read_field(const Field& f, const Value& v, Settings& s) {
    void* m = f.member(s);
    switch (f.kind) {
    case Kind::I32: return read_int(v, *static_cast<int32_t*>(m), "i32");
    case Kind::U32: return read_int(v, *static_cast<uint32_t*>(m), "u32");
    case Kind::Bool:
        if (v.kind != Value::Kind::Bool) return type_error(v, "a boolean");
        *static_cast<bool*>(m) = v.boolean;
        return std::nullopt;
    case Kind::Text:
    case Kind::Path:
        if (v.kind != Value::Kind::String) return type_error(v, "a string");
        *static_cast<std::string*>(m) = v.text;
        return std::nullopt;
    case Kind::Dirs: {
        if (v.kind != Value::Kind::Object) return type_error(v, "a map");
        std::map<std::string, std::string> dirs;
        for (const auto& [key, dir] : v.members) {
            if (dir.kind != Value::Kind::String) return type_error(dir, "a string");
            dirs[key] = dir.text;
        }
        *static_cast<std::map<std::string, std::string>*>(m) = std::move(dirs);
        return std::nullopt;
    }
    case Kind::Ids: {
        if (v.kind != Value::Kind::Array) return type_error(v, "a sequence");
        std::vector<int64_t> ids;
        for (const Value& item : v.items) {
            int64_t id = 0;
            if (auto err = read_int(item, id, "i64")) return err;
            ids.push_back(id);
        }
        *static_cast<std::vector<int64_t>*>(m) = std::move(ids);
        return std::nullopt;
    }
    }
    return std::nullopt;
}

std::variant<Settings, std::string> from_object(const Value& root) {
    Settings s;  // every key at its value for a missing key
    const auto& table = fields();
    std::array<bool, 39> seen{};
    for (const auto& [key, value] : root.members) {
        for (size_t i = 0; i < table.size(); ++i) {
            if (table[i].key != key) continue;
            if (seen[i]) return json::at("duplicate field `" + key + "`", value.end);
            seen[i] = true;
            if (auto err = read_field(table[i], value, s)) return *err;
            break;
        }
    }
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].required && !seen[i])
            return json::at("missing field `" + std::string(table[i].key) + "`", root.end);
    return s;
}

std::variant<Settings, std::string> from_array(const Value& root) {
    Settings s;
    const auto& table = fields();
    const auto expected = std::string(", expected struct Settings with 39 elements");
    if (root.items.size() > table.size())
        return json::at("invalid length " + std::to_string(root.items.size()) + expected, root.end);
    for (size_t i = 0; i < root.items.size(); ++i)
        if (auto err = read_field(table[i], root.items[i], s)) return *err;
    for (size_t i = root.items.size(); i < table.size(); ++i)
        if (table[i].required)
            return json::at("invalid length " + std::to_string(root.items.size()) + expected, root.end);
    return s;
}

}  // namespace

std::variant<Settings, std::string> parse_settings(std::string_view text) {
    auto parsed = json::parse(text);
    if (auto* err = std::get_if<std::string>(&parsed)) return *err;
    const Value& root = std::get<Value>(parsed);
    if (root.kind == Value::Kind::Object) return from_object(root);
    if (root.kind == Value::Kind::Array) return from_array(root);
    return type_error(root, "struct Settings");
}

std::variant<std::string, std::string> settings_to_json(const Settings& in) {
    if (!json::valid_utf8(in.company_logo))
        return std::variant<std::string, std::string>(std::in_place_index<1>,
                                                      "path contains invalid UTF-8 characters");
    Settings s = in;
    std::string out = "{";
    bool first = true;
    for (const Field& f : fields()) {
        if (!first) out += ',';
        first = false;
        out += json::quote(f.key);
        out += ':';
        void* m = f.member(s);
        switch (f.kind) {
        case Kind::I32: out += std::to_string(*static_cast<int32_t*>(m)); break;
        case Kind::U32: out += std::to_string(*static_cast<uint32_t*>(m)); break;
        case Kind::Bool: out += *static_cast<bool*>(m) ? "true" : "false"; break;
        case Kind::Text:
        case Kind::Path: out += json::quote(*static_cast<std::string*>(m)); break;
        case Kind::Dirs: {
            out += '{';
            bool first_dir = true;
            for (const auto& [key, dir] : *static_cast<std::map<std::string, std::string>*>(m)) {
                if (!first_dir) out += ',';
                first_dir = false;
                out += json::quote(key) + ':' + json::quote(dir);
            }
            out += '}';
            break;
        }
        case Kind::Ids: {
            out += '[';
            bool first_id = true;
            for (int64_t id : *static_cast<std::vector<int64_t>*>(m)) {
                if (!first_id) out += ',';
                first_id = false;
                out += std::to_string(id);
            }
            out += ']';
            break;
        }
        }
    }
    out += '}';
    return std::variant<std::string, std::string>(std::in_place_index<0>, std::move(out));
}

}  // namespace vurnal::app
