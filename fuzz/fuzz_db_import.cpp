// Database import: a file the import's check accepts is one that a start of
// the program can open, bring up to date and read all lists from.
#include <filesystem>

#include "db/devices.h"
#include "db/import.h"
#include "db/schema.h"
#include "db/state.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vurnal::fuzz::quiet_logs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vurnal::db;
    std::error_code ec;
    for (const char* leftover : {"import.db-journal", "import.db-wal", "import.db-shm"})
        std::filesystem::remove(vurnal::fuzz::scratch_dir() / leftover, ec);
    const auto path = vurnal::fuzz::write_scratch("import.db", vurnal::fuzz::as_text(data, size)).string();
    {
        auto checked = open_import_db(path);
        if (!checked) return 0;
    }
    // What a start runs on the file once it has replaced vurnal.db.
    auto live = init_db_schema_at(path);
    FUZZ_RULE(live.ok());
    auto state = load_db_state(*live);
    if (!state) vurnal::fuzz::broken(("the lists cannot be read: " + state.error()).c_str(), __FILE__, __LINE__);
    (void)list_names(*live, 0);
    (void)list_tags(*live, 0);
    auto devices = list_devices(*live);
    if (!devices) vurnal::fuzz::broken(("the recorders cannot be read: " + devices.error()).c_str(), __FILE__, __LINE__);
    return 0;
}
