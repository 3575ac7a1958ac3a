#pragma once
// The keyed texts of the language files and how each is applied.
#include <string_view>
#include <vector>

namespace vurnal::app {

// Every keyed text applied from a language file.
const std::vector<std::string_view>& translation_keys();

enum class TextRule {
    Always,         // the string, or empty when absent or not a string
    WhenString,     // the string (also empty); else the current text stays
    WhenNonEmpty,   // a non-empty string; else the current text stays
};
TextRule text_rule(std::string_view key);

// The five keys whose values are lists of texts.
const std::vector<std::string_view>& list_keys();

}  // namespace vurnal::app
