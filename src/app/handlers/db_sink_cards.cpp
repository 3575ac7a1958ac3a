#include "db_sink.h"

#include "common/log.h"

namespace vurnal::handlers {

// Replies to card and worker commands.
void GlobalsDbSink::on_tag_saved(std::string token) { vurnal::log::get("db")->info("Tag saved: {}", token); }
void GlobalsDbSink::on_tag_deleted() { vurnal::log::get("db")->info("Tag deleted"); }
void GlobalsDbSink::on_tag_delete_blocked_events() { vurnal::log::get("db")->info("Tag delete blocked: events"); }
void GlobalsDbSink::on_tag_delete_blocked_assigned(std::string token) {
    vurnal::log::get("db")->info("Tag delete blocked: {} assigned", token);
}
void GlobalsDbSink::ask_tag_reassignment(std::string token, std::string worker) {
    vurnal::log::get("db")->info("Tag reassignment asked: {} -> {}", token, worker);
}
void GlobalsDbSink::first_name_reply(std::string name) { vurnal::log::get("db")->info("First name {}", name); }

}  // namespace vurnal::handlers
