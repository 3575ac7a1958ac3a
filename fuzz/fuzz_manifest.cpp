// The update manifest: what the reader accepts never names a file outside the
// program's folder once confined, its files stage under names of their own in
// the work folder, and a version is never newer than itself.
#include <set>

#include "fuzz_support.h"
#include "update/downloads.h"
#include "update/manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vurnal::update;
    auto m = parse_update_manifest(vurnal::fuzz::as_text(data, size));
    if (!m) return 0;
    FUZZ_RULE(!is_newer_app_version(m->app.version, m->app.version));
    (void)is_newer_app_version(m->app.version);
    for (uint32_t model : {562u, 563u, 572u}) (void)firmware_for_model(*m, model);
    if (!m->files) return 0;
    std::set<std::string> staged{"app_update.exe"};
    for (size_t i = 0; i < m->files->size(); ++i) {
        const std::filesystem::path name = staged_name(i);
        FUZZ_RULE(name.has_filename() && name == name.filename() && name.filename() != "..");
        FUZZ_RULE(staged.insert(name.string()).second);
    }
    for (const auto& f : *m->files) {
        auto rel = confined_rel_path(f.rel_path);
        if (!rel) continue;
        FUZZ_RULE(rel->is_relative() && !rel->has_root_name() && !rel->has_root_directory());
        for (const auto& part : *rel) FUZZ_RULE(part != ".." && part != ".");
    }
    return 0;
}
