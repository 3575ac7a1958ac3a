// Workers imports (built twice: VURNAL_FUZZ_EXT "csv" for the workers CSV,
// "txt" for the older text format), through the database worker's own
// command on a fresh database. After the import the lists read, and every
// stored worker exported as a CSV row reads back as the same worker.
#include <algorithm>

#include "db/context.h"
#include "db/state.h"
#include "db/worker_csv.h"
#include "fuzz_support.h"

namespace {

using namespace vurnal::db;

// The older text import takes a card number unchanged, also an empty one or
// one holding the "-" that separates numbers in the CSV's rfidTags: such a
// worker's cards cannot be carried by the CSV, its names still read back.
bool csv_carries_cards(const Worker& w) {
    return std::none_of(w.temp_tags.begin(), w.temp_tags.end(),
                        [](const std::string& t) { return t.empty() || t.find('-') != std::string::npos; });
}

bool same_worker(const Worker& a, const Worker& b) {
    return a.id == b.id && a.firstName == b.firstName && a.lastName == b.lastName && a.position == b.position &&
           a.department == b.department && (a.temp_tags == b.temp_tags || !csv_carries_cards(b));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vurnal::fuzz::quiet_logs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = vurnal::fuzz::write_scratch("workers." VURNAL_FUZZ_EXT, vurnal::fuzz::as_text(data, size));
    auto db = init_db_schema_at(":memory:");
    FUZZ_RULE(db.ok());
    DbContext ctx;
    ctx.db = std::move(*db);
    (void)handle(ImportWorkers{file.string()}, ctx);
    FUZZ_RULE(ctx.reload());
    const auto header = parse_csv(kWorkerCsvHeader);
    for (const Worker& w : ctx.lists->workers) {
        const auto rows = parse_csv(worker_csv_row(w));
        FUZZ_RULE(rows.size() == 1 && rows[0].error.empty());
        auto back = read_worker_record(header[0].fields, rows[0].fields);
        FUZZ_RULE(back.ok() && same_worker(*back, w));
    }
    return 0;
}
