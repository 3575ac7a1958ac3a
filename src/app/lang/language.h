#pragma once
// Language files: one JSON object per language code in the folder "lang";
// "pl.json" completes every other language.
#include "common/json_reader.h"

#include <optional>
#include <string>
#include <vector>

class QObject;

namespace vurnal::app {

struct LanguageEntry {
    std::string code;
    std::string name;
    bool operator==(const LanguageEntry&) const = default;
};

// "lang" beside the executable or in the installation folder, else the relative "lang".
std::string lang_dir();

std::vector<LanguageEntry> list_languages_in(const std::string& dir);
std::vector<LanguageEntry> list_languages();

// The installed code matching a locale name such as "de-AT": the full name in
// lower case, else its language part; nullopt when neither is installed.
std::optional<std::string> detect_language_for(const std::optional<std::string>& locale,
                                               const std::vector<LanguageEntry>& languages);
std::optional<std::string> detect_system_language();

// The translation map of a code, completed from "pl.json" (logs its warnings).
json::Value language_map(const std::string& dir, const std::string& code);

// Writes the map into the texts object, property by key name.
void apply_translations(const json::Value& map, QObject& texts);

// Reads, completes and applies one language. When neither the language's file
// nor "pl.json" gives any text, the current texts stay.
void load_language_from(const std::string& dir, const std::string& code, QObject& texts);
void load_language(const std::string& code, QObject& texts);

}  // namespace vurnal::app
