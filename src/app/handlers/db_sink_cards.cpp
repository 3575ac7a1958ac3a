#include "db_sink.h"

#include "device_rows.h"
#include "events_state.h"
#include "reports_state.h"
#include "shared_globals.h"
#include "tags_workers_state.h"

namespace vurnal::handlers {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// A counter one step on; past the largest value it wraps to the smallest.
int next_serial(int value) { return static_cast<int>(static_cast<unsigned>(value) + 1u); }

std::vector<std::string> column(const globals::RecordListModel& model, const char* field) {
    const auto at = model.fields().indexOf(field);
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(model.count()));
    for (const auto& r : model.rows()) out.push_back(r.value(at).toString().toStdString());
    return out;
}

}  // namespace

// Replies to card commands. Each question writes its data first and then
// raises its counter, so the dialog that watches the counter reads the data
// of the same question.

// After AddTag or a stored AssignTag (the lists are already refreshed): the
// card's row is selected, and its worker's row when the card has a worker.
void GlobalsDbSink::on_tag_saved(std::string token) {
    if (!globals_) return;
    auto* tags = globals_->tags_state();
    auto* workers = globals_->workers_state();
    const auto tokens = column(*tags->tag_rows(), "token");
    const auto names = column(*tags->tag_rows(), "worker");
    std::vector<app::TagRow> rows;
    rows.reserve(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) rows.push_back({tokens[i], names[i]});
    app::ListSelection selection{tags->selected_tag_row(), workers->selected_worker_row()};
    app::refresh_tag_rows(rows, column(*workers->worker_rows(), "display_name"), token, selection);
    tags->set_selected_tag_row(selection.current_tag_row);
    workers->set_selected_worker_row(selection.current_worker_row);
}

void GlobalsDbSink::on_tag_deleted() {
    if (!globals_) return;
    globals_->tags_state()->set_selected_tag_row(-1);
}

void GlobalsDbSink::on_tag_delete_blocked_events() {
    if (!globals_) return;
    auto* tags = globals_->tags_state();
    tags->set_delete_blocked_seq(next_serial(tags->delete_blocked_seq()));
}

void GlobalsDbSink::on_tag_delete_blocked_assigned(std::string token) {
    if (!globals_) return;
    auto* tags = globals_->tags_state();
    tags->set_delete_tag_token(q(token));
    tags->set_delete_tag_seq(next_serial(tags->delete_tag_seq()));
}

void GlobalsDbSink::ask_tag_reassignment(std::string token, std::string worker) {
    if (!globals_) return;
    auto* tags = globals_->tags_state();
    tags->set_reassign_tag(q(token));
    tags->set_reassign_worker(q(worker));
    tags->set_reassign_seq(next_serial(tags->reassign_seq()));
}

// After SetNameOrder: the first worker of the name list in the new order.
void GlobalsDbSink::first_name_reply(std::string name) {
    if (!globals_) return;
    // A selection, made or restored, keeps its own names (the list refresh
    // before this reply renamed them in the new order).
    if (globals_->events_state()->selected_workers()->rows().contains(1)) return;
    globals_->reports_state()->set_report_worker_name(q(name));
    globals_->events_state()->set_selection_text(q(name));
}

}  // namespace vurnal::handlers
