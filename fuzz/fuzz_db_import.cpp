// Database import: what the import accepts (its checks of the file, then a
// start run on a copy) a start of the program can load once the file has
// replaced vurnal.db, and the start after it too.
#include <filesystem>
#include <string>

#include "db/devices.h"
#include "db/import.h"
#include "db/schema.h"
#include "db/state.h"
#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;

void remove_db(const fs::path& p) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(fs::path(p.string() + suffix), ec);
}

[[noreturn]] void cannot_load(const char* what, const std::string& why) {
    vurnal::fuzz::broken((std::string(what) + ": " + why).c_str(), __FILE__, __LINE__);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vurnal::fuzz::quiet_logs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vurnal::db;
    const fs::path& dir = vurnal::fuzz::scratch_dir();
    remove_db(dir / "import.db");
    const auto path = vurnal::fuzz::write_scratch("import.db", vurnal::fuzz::as_text(data, size)).string();
    const auto live_path = dir / "vurnal.db";
    remove_db(live_path);
    {
        // The import's own checks, in its order.
        auto src = open_import_db(path);
        if (!src) return 0;
        if (check_as_start(*src, dir / "vurnal.db.import-check")) return 0;
        // Accepted: the file is copied over the live database.
        auto live = init_db_schema_at(live_path.string());
        FUZZ_RULE(live.ok());
        if (backup_copy(*src, *live)) return 0;  // the import rolls back from its archive
    }
    for (int start = 0; start < 2; ++start) {
        std::vector<std::string> failures;
        auto live = init_db_schema_at(live_path.string(), &failures);
        if (!live) cannot_load("the database cannot be opened", live.error());
        if (!failures.empty()) cannot_load("a start step fails", failures.front());
        (void)list_names(*live, 0);
        (void)list_tags(*live, 0);
        if (auto state = load_db_state(*live); !state) cannot_load("the lists cannot be read", state.error());
        if (auto devices = list_devices(*live); !devices) cannot_load("the recorders cannot be read", devices.error());
    }
    return 0;
}
