/*
 * Serves the workers page: add, edit and delete become database commands, while filter, sort and
 * width changes work on the page's own row models. Edit and delete arrive with a row id, but the
 * commands name the worker by first name, last name, position and department. So the id is first
 * looked up among all rows and the row's current texts are sent. Each connection takes the state
 * as its context, so all of them end with it.
 */
#include "workers_handlers.h"

#include "common/log.h"
#include "db_command_port.h"
#include "db_sink.h"
#include "filter_state.h"
#include "tags_workers_state.h"

#include <algorithm>
#include <array>
#include <optional>

namespace vurnal::handlers {
namespace {

using globals::WorkersState;

struct WorkerTexts {
    std::string first_name, last_name, position, department;
};

std::string s(const QString& q) { return q.toStdString(); }

// The four texts of the worker with the id, from every row (not only the shown ones).
std::optional<WorkerTexts> worker_by_id(const WorkersState& state, int id) {
    // Returns the first row whose id matches; with no match the callers log an error and send
    // nothing.
    const auto fields = WorkersState::worker_row_fields();
    const auto at = [&](const char* f) { return fields.indexOf(f); };
    for (const auto& r : state.all_worker_rows()->rows()) {
        if (r.value(at("id")).toInt() != id) continue;
        return WorkerTexts{s(r.value(at("first_name")).toString()), s(r.value(at("last_name")).toString()),
                           s(r.value(at("position")).toString()), s(r.value(at("department")).toString())};
    }
    return std::nullopt;
}

}  // namespace

void sort_worker_rows(WorkersState& state, int column, bool ascending) {
    // Any column other than 0, 1 and 2 sorts by the card tokens.
    static constexpr std::array<const char*, 4> keys = {"display_name", "position", "department", "tags_text"};
    // Negative columns also fall to the card tokens: column -1 and column 5 both sort by
    // tags_text.
    const auto key = column >= 0 && column <= 2 ? keys[static_cast<size_t>(column)] : keys[3];
    const auto at = WorkersState::worker_row_fields().indexOf(key);
    auto rows = state.all_worker_rows()->rows();
    sort_by_collated_field(rows, at, ascending);
    // Sorting changes only the full row list; refiltering with the stored filter text rebuilds the
    // visible rows in the new order.
    state.all_worker_rows()->replace(std::move(rows));
    filter_worker_rows(state, state.worker_filter());
}

void set_worker_column_widths(WorkersState& state, double width) {
    // The name column grows by a third of the width above 1280, up to 120 at 1640, plus up to 30
    // more by 1670; the other two grow by the same third. For width 1500: e = 220/3 ≈ 73.3 and x =
    // 0, giving 373.3, 253.3 and 253.3. At 1700 or more the widths are 450, 300 and 300; at 1280
    // or less they are 300, 180 and 180.
    const double e = std::min(std::max(width - 1280, 0.0), 360.0) / 3;
    const double x = std::min(std::max(width - 1640, 0.0), 30.0);
    state.set_name_column_width(300 + e + x);
    state.set_second_column_width(180 + e);
    state.set_third_column_width(180 + e);
}

void connect_worker_handlers(WorkersState& state, Sender<db::DbCommand> db) {
    auto* st = &state;
    QObject::connect(st, &WorkersState::add_worker, st,
                     [db](const QString& first, const QString& last, const QString& position,
                          const QString& department) {
                         vurnal::log::get()->info("Adding employee: {} {} with Position: {} and Department: {}",
                                                  s(first), s(last), s(position), s(department));
                         // The Sender is captured by value, so each lambda keeps its own copy to
                         // send through.
                         send_db_command(db, db::AddWorker{s(first), s(last), s(position), s(department)});
                     });
    QObject::connect(st, &WorkersState::edit_worker, st,
                     [db, st](int id, const QString& first, const QString& last, const QString& position,
                              const QString& department) {
                         // The old texts come from the row as it was before the edit; they
                         // identify the record that EditWorker changes.
                         const auto old = worker_by_id(*st, id);
                         if (!old) {
                             vurnal::log::get()->error("Błąd wysyłania EditWorker: no worker with id {}", id);
                             return;
                         }
                         vurnal::log::get()->info("Editing employee {} {} -> {} {} with Position: {} and Department: {}",
                                                  old->first_name, old->last_name, s(first), s(last), s(position),
                                                  s(department));
                         send_db_command(db, db::EditWorker{old->first_name, old->last_name, old->position,
                                                            old->department, s(first), s(last), s(position),
                                                            s(department)});
                     });
    // The second argument is ignored; the texts sent come from the row found by id.
    QObject::connect(st, &WorkersState::delete_worker, st, [db, st](int id, const QString&) {
        const auto w = worker_by_id(*st, id);
        if (!w) {
            vurnal::log::get()->error("Błąd wysyłania DeleteWorker: no worker with id {}", id);
            return;
        }
        vurnal::log::get()->info("Deleting employee: {} {} with Position: {} and Department: {}", w->first_name,
                                 w->last_name, w->position, w->department);
        send_db_command(db, db::DeleteWorker{w->first_name, w->last_name, w->position, w->department});
    });
    QObject::connect(st, &WorkersState::filter_workers, st,
                     [st](const QString& text) { filter_worker_rows(*st, text); });
    QObject::connect(st, &WorkersState::sort_workers, st,
                     [st](int column, bool ascending) { sort_worker_rows(*st, column, ascending); });
    QObject::connect(st, &WorkersState::workers_width_changed, st,
                     [st](double width) { set_worker_column_widths(*st, width); });
}

}  // namespace vurnal::handlers
