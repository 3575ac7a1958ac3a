#include "db_sink.h"

#include "common/log.h"
#include "device_model.h"
#include "window/main_window.h"

namespace vurnal::handlers {

// Outcomes of storing fetched events.
void GlobalsDbSink::registered_events(int32_t accepted, int32_t rejected) {
    vurnal::log::get("db")->info("Registered events: {} accepted, {} rejected", accepted, rejected);
}
void GlobalsDbSink::register_failed() { vurnal::log::get("db")->info("Register events failed"); }

void GlobalsDbSink::identity_merged(std::string old_identity, std::string new_mac) {
    if (devices_) devices_->retire_row_key(old_identity, new_mac);
}

void GlobalsDbSink::identity_merge_failed(std::string old_identity, std::string text) {
    vurnal::log::get("db")->error("MergeUsbOtaIdentity {}: {}", old_identity, text);
}

}  // namespace vurnal::handlers
