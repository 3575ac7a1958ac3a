// Language files: a language's map is completed from pl.json whatever the
// language file holds, and its texts can be applied to the window's texts.
#include <QObject>

#include "app/lang/language.h"
#include "fuzz_support.h"

namespace {
// A small pl.json: the completion is what is checked, not the program's texts.
const char* kPolish = R"({"language_name":"Polski","ok":"OK","cancel":"Anuluj","battery_title":"Bateria"})";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vurnal::fuzz::quiet_logs();
    vurnal::fuzz::write_scratch("pl.json", kPolish);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string dir = vurnal::fuzz::scratch_dir().string();
    vurnal::fuzz::write_scratch("de.json", vurnal::fuzz::as_text(data, size));
    const auto languages = vurnal::app::list_languages_in(dir);
    FUZZ_RULE(languages.size() == 2 && languages[0].code == "de" && languages[1].code == "pl");
    const auto map = vurnal::app::language_map(dir, "de");
    FUZZ_RULE(map.is_object());
    for (const char* key : {"language_name", "ok", "cancel", "battery_title"}) FUZZ_RULE(map.find(key) != nullptr);
    QObject texts;
    vurnal::app::apply_translations(map, texts);
    return 0;
}
