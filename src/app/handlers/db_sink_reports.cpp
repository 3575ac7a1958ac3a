#include "db_sink.h"

#include "common/log.h"

namespace vurnal::handlers {

// Replies to event and report commands.
void GlobalsDbSink::show_worker_tags(std::vector<std::string> tokens) {
    vurnal::log::get("db")->info("Worker tags: {}", tokens.size());
}
void GlobalsDbSink::report_table_reply(db::ReportRowsPtr, std::string worker) {
    vurnal::log::get("db")->info("Report table for {}", worker);
}
void GlobalsDbSink::report_table_multi_reply(db::ReportRowsPtr) { vurnal::log::get("db")->info("Report table"); }
void GlobalsDbSink::event_selection_reply(std::string event_id) {
    vurnal::log::get("db")->info("Event selection {}", event_id);
}
void GlobalsDbSink::device_type(int32_t model) { vurnal::log::get("db")->info("Device type {}", model); }

}  // namespace vurnal::handlers
