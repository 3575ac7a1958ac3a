// settings.json text: strict reading (types, ranges, duplicates, required keys)
// and compact writing in file order.
#include "common/json_reader.h"
#include "settings/settings.h"

#include <array>
#include <string_view>

namespace vurnal::app {
namespace {

using json::Value;

// How each field is read and written; Text and Path are treated alike.
enum class Kind { I32, U32, Bool, Text, Path, Dirs, Ids };

struct Field {
    std::string_view key;
    Kind kind;
    bool required;
    // Returns the field's address inside a given record, so one table serves both reading into and
    // writing from any Settings.
    void* (*member)(Settings&);
};

// #name makes the JSON key exactly the member's name, so renaming a member renames its key in the
// file.
#define VURNAL_FIELD(name, kind, req) \
    Field{#name, Kind::kind, req, [](Settings& s) -> void* { return &s.name; }}

// Table order is both the write order and the position of each value in the array form. Reordering
// entries changes how stored arrays are read. The 39 also sizes seen and appears in the length
// message.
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

// Converts one JSON value by the field's kind and stores it through the member pointer.
void read_field(const Field& f, const Value& v, Settings& s) {
    void* m = f.member(s);
    switch (f.kind) {
    case Kind::I32: *static_cast<int32_t*>(m) = json::read_i32(v); return;
    case Kind::U32: *static_cast<uint32_t*>(m) = json::read_u32(v); return;
    case Kind::Bool: *static_cast<bool*>(m) = json::read_bool(v); return;
    case Kind::Text:
    case Kind::Path: *static_cast<std::string*>(m) = json::read_string(v); return;
    // The entries are collected in a local map and moved into the member only after all of them
    // are read.
    case Kind::Dirs: {
        std::map<std::string, std::string> dirs;
        json::for_each_member(v, "a map",
                              [&](const std::string& key, const Value& dir) { dirs[key] = json::read_string(dir); });
        *static_cast<std::map<std::string, std::string>*>(m) = std::move(dirs);
        return;
    }
    case Kind::Ids: {
        std::vector<int64_t> ids;
        for (const Value& item : json::items_of(v, "a sequence")) ids.push_back(json::read_i64(item));
        *static_cast<std::vector<int64_t>*>(m) = std::move(ids);
        return;
    }
    }
}

// Members in file order: a key of the table is read at once, any other skipped.
Settings from_object(const Value& root) {
    Settings s;  // every key at its value for a missing key
    const auto& table = fields();
    // Marks which table keys appeared, for the required-key check after the loop.
    std::array<bool, 39> seen{};
    json::for_each_member(root, "struct Settings", [&](const std::string& key, const Value& value) {
        for (size_t i = 0; i < table.size(); ++i) {
            // A key matching no table entry reaches no read_field call, so unknown keys are
            // ignored.
            if (table[i].key != key) continue;
            seen[i] = true;
            read_field(table[i], value, s);
            break;
        }
    });
    // For example, a file without company_tin fails with "missing field `company_tin`" at the
    // object's end position.
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].required && !seen[i]) json::fail("missing field `" + std::string(table[i].key) + "`", root.end);
    return s;
}

// Values by position; the array may stop after the last required key.
Settings from_array(const Value& root) {
    Settings s;
    const auto& table = fields();
    const auto invalid_length = [&] {
        json::fail("invalid length " + std::to_string(root.items.size()) +
                       ", expected struct Settings with 39 elements",
                   root.end);
    };
    // The last required field, break_time, sits at index 12. An array of 13 items is therefore
    // enough, while 12 items hit invalid_length in the loop below.
    if (root.items.size() > table.size()) invalid_length();
    for (size_t i = 0; i < root.items.size(); ++i) read_field(table[i], root.items[i], s);
    for (size_t i = root.items.size(); i < table.size(); ++i)
        if (table[i].required) invalid_length();
    return s;
}

}  // namespace

// Any json::ReadError thrown while parsing or reading fields becomes the returned error text. Only
// an object or an array root is read as a record.
std::variant<Settings, std::string> parse_settings(std::string_view text) {
    try {
        const Value root = json::parse(text);
        if (root.is_object()) return from_object(root);
        if (root.is_array()) return from_array(root);
        json::invalid_type(root, "struct Settings");
    } catch (const json::ReadError& e) {
        return std::string(e.what());
    }
}

std::variant<std::string, std::string> settings_to_json(const Settings& in) {
    // Both alternatives are std::string, so in_place_index picks the slot: 1 holds the error, 0
    // the text. Only company_logo is checked for UTF-8 here.
    if (!json::valid_utf8(in.company_logo))
        return std::variant<std::string, std::string>(std::in_place_index<1>,
                                                      "path contains invalid UTF-8 characters");
    // Copied because member() takes a non-const Settings.
    Settings s = in;
    std::string out = "{";
    bool first = true;
    // Every field is written, defaults included, so the output always holds all 39 keys in table
    // order.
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
            // std::map iterates in key order, so the directories come out sorted by key.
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
            // For example, ids {3, 7} are written as [3,7] and an empty vector as [].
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
