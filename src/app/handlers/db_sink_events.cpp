#include "db_sink.h"

#include "common/log.h"

namespace vurnal::handlers {

// Outcomes of storing fetched events.
void GlobalsDbSink::registered_events(int32_t accepted, int32_t rejected) {
    vurnal::log::get("db")->info("Registered events: {} accepted, {} rejected", accepted, rejected);
}
void GlobalsDbSink::register_failed() { vurnal::log::get("db")->info("Register events failed"); }

}  // namespace vurnal::handlers
