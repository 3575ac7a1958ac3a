/*
 * Turns the tags page's signals into database commands and keeps its visible card list in step
 * with the filter and sort. connect_tag_handlers wires each TagsState signal to a lambda. Add,
 * assign, unassign, confirm and delete build db commands and send them through send_logged. Filter
 * and sort rebuild tag_rows from all_tag_rows. A map of asked workers, shared by the assign,
 * unassign and confirm lambdas, remembers the worker id an unconfirmed assignment named, so the
 * later confirmation reuses that id instead of looking the name up again.
 */
#include "tags_handlers.h"

#include "common/log.h"
#include "device/time/reader_state.h"
#include "filter_state.h"
#include "tags_workers_state.h"

#include <QObject>

#include <algorithm>
#include <map>
#include <memory>

namespace vurnal::handlers {
namespace {

using globals::TagsState;
using globals::WorkersState;

// Converts to the std::string that the log and the db commands take.
std::string s(const QString& q) { return q.toStdString(); }

// Sends the command; a failed send writes "<error_prefix><error>" and drops it.
void send_logged(const Sender<db::DbCommand>& db, db::DbCommand command, const char* error_prefix) {
    // send yields a truthy value when the command could not be queued; the command is then lost,
    // and only the log records it.
    if (db.send(std::move(command))) vurnal::log::get()->error("{}{}", error_prefix, kChannelClosedText);
}

// The worker an unconfirmed assignment named, kept per card until the user
// confirms the move, so the confirmed command names the same worker.
struct AskedWorker {
    std::string name;
    std::optional<int64_t> id;
};
using AskedWorkers = std::map<std::string, AskedWorker>;

}  // namespace

std::optional<std::string> card_token(const QString& text) {
    // Upper-casing first lets lower-case hex pass: "00ab12cd34" becomes the token "00AB12CD34".
    const std::string t = text.toUpper().toStdString();
    // This counts UTF-8 bytes, so a non-ASCII character either changes the size or fails the hex
    // test below.
    if (t.size() != 10) return std::nullopt;
    // Ten zeros are refused, as the USB card reads also skip "0000000000".
    if (t.find_first_not_of('0') == std::string::npos) return std::nullopt;
    const bool hex = std::all_of(t.begin(), t.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
    return hex ? std::optional(t) : std::nullopt;
}

void send_add_tag(const Sender<db::DbCommand>& db, const QString& text, const QString& worker,
                  std::optional<int64_t> worker_id) {
    const auto token = card_token(text);
    if (!token) {
        vurnal::log::get()->info("Skipping invalid token: {}", device::mask_card_id(s(text)));
        return;
    }
    vurnal::log::get()->info("Adding token: {} assigned to {}", device::mask_card_id(*token), s(worker));
    std::optional<std::string> name;
    // An empty worker means an unassigned card: no name is sent, and a passed id is dropped with
    // it.
    if (!worker.isEmpty()) name = s(worker);
    send_logged(db, db::AddTag{name, *token, name ? worker_id : std::nullopt}, "Błąd wysyłania AddTag: ");
}

std::optional<int64_t> unique_worker_id(const WorkersState& workers, const QString& name) {
    const auto fields = WorkersState::worker_row_fields();
    const auto name_at = fields.indexOf("display_name"), id_at = fields.indexOf("id");
    std::optional<int64_t> found;
    for (const auto& r : workers.all_worker_rows()->rows()) {
        if (r.value(name_at).toString() != name) continue;
        // A second row with the same name makes the name ambiguous: two rows "Jan Kowalski" with
        // ids 4 and 9 give nullopt rather than either id.
        if (found) return std::nullopt;
        found = r.value(id_at).toLongLong();
    }
    return found;
}

void filter_tag_rows(TagsState& state, const QString& filter) {
    const auto fields = TagsState::tag_row_fields();
    const auto token_at = fields.indexOf("token"), worker_at = fields.indexOf("worker");
    // The selected card's token is read before the visible rows are replaced, because it
    // identifies the selection afterwards.
    const QString selected = state.tag_rows()->get(state.selected_tag_row()).value("token").toString();
    const bool had_selection = state.selected_tag_row() >= 0 && state.selected_tag_row() < state.tag_rows()->count();

    // Both sides are lower-cased, so "ab12" matches the token "00AB12CD34"; an empty filter passes
    // every row.
    const QString needle = filter.toLower();
    QList<QVariantList> shown;
    int keep = -1;
    for (const auto& r : state.all_tag_rows()->rows()) {
        const bool pass = needle.isEmpty() || r.value(token_at).toString().toLower().contains(needle) ||
                          r.value(worker_at).toString().toLower().contains(needle);
        if (!pass) continue;
        // Only the first matching row sets keep, to its index in the new list; for example, a card
        // selected at old row 5 may become row 1 after filtering.
        if (had_selection && keep < 0 && r.value(token_at).toString() == selected) keep = static_cast<int>(shown.size());
        shown.append(r);
    }
    state.tag_rows()->replace(std::move(shown));
    // A rebuilt list keeps the selected card selected, not the row position.
    if (had_selection) state.set_selected_tag_row(keep);
}

void sort_tag_rows(TagsState& state, int column, bool ascending) {
    // Any column other than 0 sorts by worker.
    const auto at = TagsState::tag_row_fields().indexOf(column == 0 ? "token" : "worker");
    auto rows = state.all_tag_rows()->rows();
    // The full list is sorted, not just the visible rows, so clearing the filter later still shows
    // the sorted order.
    sort_by_collated_field(rows, at, ascending);
    state.all_tag_rows()->replace(std::move(rows));
    // Rebuilding through the stored filter applies it to the new order and lets the selection
    // follow its card.
    filter_tag_rows(state, state.tag_filter());
}

void connect_tag_handlers(TagsState& tags, const WorkersState& workers, Sender<db::DbCommand> db) {
    // Each connection has st as its context object, so Qt drops the connection when tags is
    // destroyed and the raw pointer is never used after that.
    auto* st = &tags;
    // The QPointer becomes null once the WorkersState is destroyed; worker_id then gives nullopt
    // instead of reading a dead object.
    const QPointer<const WorkersState> ws(&workers);
    // Shared by the assign, unassign and confirm lambdas; it lives as long as any of those
    // connections.
    auto asked = std::make_shared<AskedWorkers>();
    auto worker_id = [ws](const QString& name) -> std::optional<int64_t> {
        return ws ? unique_worker_id(*ws, name) : std::nullopt;
    };

    QObject::connect(st, &TagsState::add_tag, st, [db, worker_id](const QString& text, const QString& worker) {
        // An id is looked up only for a named worker; an unknown or ambiguous name is sent without
        // an id.
        send_add_tag(db, text, worker, worker.isEmpty() ? std::nullopt : worker_id(worker));
    });
    QObject::connect(st, &TagsState::assign_tag, st,
                     [db, worker_id, asked](const QString& token, const QString& worker, bool, int chosen_id) {
                         vurnal::log::get()->info("Assigning token: {} to {}", s(token), s(worker));
                         // The entry the user chose names its worker; a name alone
                         // only when no other worker carries it.
                         const auto id = chosen_id > 0 ? std::optional<int64_t>(chosen_id) : worker_id(worker);
                         (*asked)[s(token)] = AskedWorker{s(worker), id};
                         // The flag is false for this first, unconfirmed assignment; the entry
                         // just stored, which overwrites any earlier entry for the card, waits for
                         // the confirmation.
                         send_logged(db, db::AssignTag{false, s(worker), s(token), id}, "Błąd wysyłania AssignTag: ");
                     });
    QObject::connect(st, &TagsState::unassign_tag, st, [db, asked](const QString& token) {
        vurnal::log::get()->info("Unassigning token: {}", s(token));
        // Unassigning forgets a pending question, so a later confirmation for the card looks the
        // name up again.
        asked->erase(s(token));
        send_logged(db, db::AssignTag{false, std::nullopt, s(token), std::nullopt}, "Błąd wysyłania UnassignTag: ");
    });
    QObject::connect(st, &TagsState::confirm_reassign, st,
                     [db, worker_id, asked](const QString& token, const QString& worker) {
                         // The worker of the question: the one the assignment named, by id.
                         std::optional<int64_t> id;
                         const auto it = asked->find(s(token));
                         // The stored id is used only when the confirmation names the same worker
                         // that was asked about; the entry is then removed, so it serves a single
                         // confirmation.
                         if (it != asked->end() && it->second.name == s(worker)) {
                             id = it->second.id;
                             asked->erase(it);
                         } else {
                             // Otherwise the id comes from the name and is nullopt when no row, or
                             // several rows, carry it.
                             id = worker_id(worker);
                         }
                         // The flag is true here, where the assign handler passes false.
                         send_logged(db, db::AssignTag{true, s(worker), s(token), id},
                                     "RFID reassignment confirmation failed: ");
                     });
    QObject::connect(st, &TagsState::check_and_delete_tag, st, [db](const QString& token) {
        vurnal::log::get()->info("Sprawdzanie możliwości usunięcia znacznika: {}", s(token));
        send_logged(db, db::CheckAndDeleteTag{s(token)}, "Błąd wysyłania CheckAndDeleteTag: ");
    });
    QObject::connect(st, &TagsState::delete_tag, st, [db](const QString& token) {
        vurnal::log::get()->info("Deleting token: {}", s(token));
        send_logged(db, db::DeleteTag{s(token)}, "Błąd wysyłania DeleteTag: ");
    });
    // Filtering only rebuilds the page's rows; nothing is sent to the database.
    QObject::connect(st, &TagsState::filter_tags, st, [st](const QString& text) { filter_tag_rows(*st, text); });
    QObject::connect(st, &TagsState::sort_tags, st,
                     [st](int column, bool ascending) { sort_tag_rows(*st, column, ascending); });
}

}  // namespace vurnal::handlers
