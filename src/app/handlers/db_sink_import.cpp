#include "db_sink.h"

#include "common/log.h"

namespace vurnal::handlers {

// Outcomes of the imports.
void GlobalsDbSink::show_worker_import_result(std::string warning, db::WorkerImportCounts counts) {
    vurnal::log::get("db")->info("Worker import: {} workers added {}", counts.added_workers, warning);
}
void GlobalsDbSink::show_worker_import_format_error() { vurnal::log::get("db")->info("Worker import: format error"); }
void GlobalsDbSink::import_done(int32_t workers, int32_t cards, int32_t events) {
    vurnal::log::get("db")->info("Import done: {} {} {}", workers, cards, events);
}
void GlobalsDbSink::import_failed(std::string text) { vurnal::log::get("db")->error("Import failed: {}", text); }

}  // namespace vurnal::handlers
