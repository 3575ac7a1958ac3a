// settings.json: a record the reader accepts is written out and read back unchanged.
#include "app/settings/settings.h"
#include "fuzz_support.h"

// Keeps only inputs that parse_settings returns as Settings. settings_to_json must yield its first
// alternative, the text, and reparsing that text must give an equal Settings.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vurnal::fuzz::quiet_logs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vurnal::app::Settings;
    auto parsed = vurnal::app::parse_settings(vurnal::fuzz::as_text(data, size));
    const auto* s = std::get_if<Settings>(&parsed);
    if (s == nullptr) return 0;
    auto text = vurnal::app::settings_to_json(*s);
    FUZZ_RULE(text.index() == 0);
    auto back = vurnal::app::parse_settings(std::get<0>(text));
    const auto* again = std::get_if<Settings>(&back);
    FUZZ_RULE(again != nullptr && *again == *s);
    return 0;
}
