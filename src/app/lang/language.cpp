/*
 * Finds language files in a directory, picks one for a locale and applies its texts to a QObject's
 * properties. A file counts only when it is a regular file of valid UTF-8 that parses without a
 * repeated top-level key; otherwise it is treated as absent. language_map fills the keys a
 * non-Polish file lacks from pl.json. apply_translations then sets each text key by its rule and
 * each list key as a string list. load_language_from leaves the current texts untouched when no
 * text is found at all.
 */
#include "lang/language.h"

#include "app_paths.h"
#include "common/log.h"
#include "lang/text_keys.h"
#include "platform/user_locale.h"
#include "ui_globals.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vurnal::app {
namespace {

namespace fs = std::filesystem;

// The whole file when it can be read and is UTF-8.
std::optional<std::string> read_utf8(const std::string& path) {
    std::error_code ec;
    // Every failure, from a missing file to invalid UTF-8, gives nullopt, so callers cannot tell
    // them apart.
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return std::nullopt;
    std::ostringstream buf;
    buf << in.rdbuf();
    if (in.bad()) return std::nullopt;
    std::string text = buf.str();
    if (!json::valid_utf8(text)) return std::nullopt;
    return text;
}

// The document; a key given twice in its top-level object makes it unreadable.
std::optional<json::Value> parse_language(std::string_view text) {
    try {
        json::Value v = json::parse(text);
        // A document that is not an object is returned as it is; callers test is_object where it
        // matters.
        if (v.is_object()) json::check_unique_keys(v);
        return v;
    } catch (const json::ReadError&) {
        return std::nullopt;
    }
}

std::optional<json::Value> read_json(const std::string& path) {
    auto text = read_utf8(path);
    if (!text) return std::nullopt;
    return parse_language(*text);
}

std::string lower(const std::string& s) { return QString::fromStdString(s).toLower().toStdString(); }

const json::Value* string_member(const json::Value& map, std::string_view key) {
    if (!map.is_object()) return nullptr;
    const json::Value* v = map.find(key);
    return (v != nullptr && v->is_string()) ? v : nullptr;
}

void set_text(QObject& texts, std::string_view key, const std::string& value) {
    texts.setProperty(std::string(key).c_str(), QString::fromStdString(value));
}

}  // namespace

std::string lang_dir() { return shipped_path("lang"); }

std::vector<LanguageEntry> list_languages_in(const std::string& dir) {
    std::vector<LanguageEntry> out;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    // An unreadable directory gives an empty list; an error during iteration keeps the entries
    // found so far.
    if (ec) return out;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::string name = QString::fromStdString(it->path().filename().string()).toStdString();
        const std::string suffix = ".json";
        if (name.size() <= 4 || !name.ends_with(suffix)) continue;
        std::string code = name;
        while (code.ends_with(suffix)) code.resize(code.size() - suffix.size());
        // The name defaults to the upper-case code and is replaced by the file's language_name
        // string when it has one.
        LanguageEntry entry{code, QString::fromStdString(code).toUpper().toStdString()};
        if (auto doc = read_json(it->path().string()))
            if (const json::Value* n = string_member(*doc, "language_name")) entry.name = n->text;
        out.push_back(std::move(entry));
    }
    // Codes compare by bytes, so the order does not depend on the order of the directory listing.
    std::stable_sort(out.begin(), out.end(),
                     [](const LanguageEntry& a, const LanguageEntry& b) { return a.code < b.code; });
    return out;
}

std::vector<LanguageEntry> list_languages() { return list_languages_in(lang_dir()); }

std::optional<std::string> detect_language_for(const std::optional<std::string>& locale,
                                               const std::vector<LanguageEntry>& languages) {
    if (!locale || locale->empty()) return std::nullopt;
    const std::string full = lower(*locale);
    // An exact match wins over the part before the first '-': "pl-PL" tries "pl-pl", then "pl". A
    // locale without '-' is only tried whole.
    const std::string short_form = full.substr(0, full.find('-'));
    for (const auto& e : languages)
        if (e.code == full) return full;
    for (const auto& e : languages)
        if (e.code == short_form) return short_form;
    return std::nullopt;
}

std::optional<std::string> detect_system_language() {
    return detect_language_for(platform::user_locale_name(), list_languages());
}

json::Value language_map(const std::string& dir, const std::string& code) {
    auto log = vurnal::log::get("lang");
    const std::string lower_code = lower(code);
    const std::string path = dir + "/" + lower_code + ".json";
    json::Value map;
    map.kind = json::Value::Kind::Object;
    if (auto text = read_utf8(path)) {
        if (auto v = parse_language(*text)) map = std::move(*v);
        else log->warn("Nie można sparsować pliku językowego: {}", path);
    } else {
        log->warn("Nie znaleziono pliku językowego: {}", path);
    }
    // Other languages are filled from pl.json, so Polish itself gets no filling.
    if (lower_code == "pl") return map;
    auto pl = read_json(dir + "/pl.json");
    if (!pl || !pl->is_object()) return map;
    // When the chosen document is not an object, pl.json replaces it whole.
    if (!map.is_object()) return std::move(*pl);
    for (auto& [key, value] : pl->members)
        if (map.find(key) == nullptr) map.members.push_back(json::Member{key, std::move(value)});
    return map;
}

void apply_translations(const json::Value& map, QObject& texts) {
    // Every lbl_rtc_battery_ text under the WhenNonEmpty rule is set only when the battery title
    // is a non-empty string.
    const bool battery_title =
        string_member(map, "lbl_rtc_battery_title") != nullptr && !string_member(map, "lbl_rtc_battery_title")->text.empty();
    for (std::string_view key : translation_keys()) {
        const json::Value* v = string_member(map, key);
        switch (text_rule(key)) {
        // Always clears the text when the key is missing or not a string; WhenString keeps the old
        // text instead.
        case TextRule::Always: set_text(texts, key, v ? v->text : std::string()); break;
        case TextRule::WhenString:
            if (v) set_text(texts, key, v->text);
            break;
        case TextRule::WhenNonEmpty:
            if (key.starts_with("lbl_rtc_battery_") && !battery_title) break;
            if (v && !v->text.empty()) set_text(texts, key, v->text);
            break;
        }
    }
    for (std::string_view key : list_keys()) {
        QStringList list;
        const json::Value* v = map.is_object() ? map.find(key) : nullptr;
        // A missing or non-array key still sets an empty list; non-string items are skipped.
        if (v != nullptr && v->is_array())
            for (const auto& item : v->items)
                if (item.is_string()) list << QString::fromStdString(item.text);
        set_global_texts(&texts, std::string(key).c_str(), list);
    }
}

void load_language_from(const std::string& dir, const std::string& code, QObject& texts) {
    json::Value map = language_map(dir, code);
    if (!map.is_object() || map.members.empty()) {
        // No language text at all (no folder, no usable files): a blank
        // interface helps nobody, so the texts in force stay.
        vurnal::log::get("lang")->warn("Brak tekstów językowych w {} — pozostają teksty wbudowane", dir);
        return;
    }
    apply_translations(map, texts);
}

void load_language(const std::string& code, QObject& texts) { load_language_from(lang_dir(), code, texts); }

}  // namespace vurnal::app
