#include "db_sink.h"
#include "db_sink_cards.h"

#include "db/rows.h"
#include "db/sink.h"
#include "db/text.h"
#include "device_rows.h"
#include "events_state.h"
#include "reports_state.h"
#include "shared_globals.h"
#include "tags_workers_state.h"

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>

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

QList<QVariantList> card_rows(const db::UiLists& lists, int32_t name_order) {
    std::unordered_map<int64_t, std::string> names;
    names.reserve(lists.workers.size());
    for (const auto& w : lists.workers) names.emplace(w.id, db::format_display_name(w.firstName, w.lastName, name_order));
    const auto built = db::build_tag_rows(lists.tags, name_order, *lists.events);
    QList<QVariantList> rows;
    rows.reserve(static_cast<qsizetype>(built.size()));
    for (size_t i = 0; i < built.size() && i < lists.tags.size(); ++i) {
        const auto& tag = lists.tags[i];
        QString worker;
        if (tag.worker_id) {
            const auto it = names.find(*tag.worker_id);
            worker = q(it != names.end() ? it->second : built[i].worker_name);
        }
        rows.append({q(built[i].token), worker, built[i].in_use});
    }
    return rows;
}

QList<int> worker_choice_ids(const db::UiLists& lists, int32_t name_order) {
    // Ids by display name, smallest first; each name of the list takes the next
    // one. The names may still be in the other order while a new name order is
    // on its way to the database.
    using Ids = std::map<std::string, std::deque<int64_t>>;
    Ids ids[2];
    for (const auto& w : lists.workers) {
        ids[0][db::format_display_name(w.firstName, w.lastName, name_order)].push_back(w.id);
        ids[1][db::format_display_name(w.firstName, w.lastName, name_order == 0 ? 1 : 0)].push_back(w.id);
    }
    for (auto& by_name : ids)
        for (auto& [name, list] : by_name) std::sort(list.begin(), list.end());
    QList<int> out{0, 0};
    out.reserve(static_cast<qsizetype>(lists.names.size()) + 2);
    for (const auto& name : lists.names) {
        int id = 0;
        for (auto& by_name : ids) {
            auto it = by_name.find(name);
            if (it == by_name.end() || it->second.empty()) continue;
            id = static_cast<int>(it->second.front());
            it->second.pop_front();
            break;
        }
        out.append(id);
    }
    return out;
}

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
