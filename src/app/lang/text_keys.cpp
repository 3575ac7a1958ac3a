// Keys of the language files: the keyed texts and lists of the UI texts
// object, taken from the one table its properties are generated from.
#include "lang/text_keys.h"

#include "ui_texts.h"

#include <string>
#include <unordered_map>

namespace vurnal::app {

const std::vector<std::string_view>& translation_keys() {
    static const std::vector<std::string_view> keys = [] {
        std::vector<std::string_view> k;
        for (const auto& e : globals::ui_text_entries())
            if (e.rule != globals::TextRule::Fixed) k.emplace_back(e.key);
        return k;
    }();
    return keys;
}

TextRule text_rule(std::string_view key) {
    static const std::unordered_map<std::string_view, TextRule> rules = [] {
        std::unordered_map<std::string_view, TextRule> r;
        for (const auto& e : globals::ui_text_entries()) {
            switch (e.rule) {
            case globals::TextRule::IfText: r.emplace(e.key, TextRule::WhenString); break;
            case globals::TextRule::IfFilled: r.emplace(e.key, TextRule::WhenNonEmpty); break;
            default: break;
            }
        }
        return r;
    }();
    auto it = rules.find(key);
    return it == rules.end() ? TextRule::Always : it->second;
}

const std::vector<std::string_view>& list_keys() {
    static const std::vector<std::string_view> keys = [] {
        std::vector<std::string_view> k;
        for (const auto& l : globals::ui_text_lists()) k.emplace_back(l.key);
        return k;
    }();
    return keys;
}

}  // namespace vurnal::app
