/*
 * Applies the database worker's results to the shared UI globals on the UI thread. refresh_lists
 * rebuilds the full worker and card rows, the tag names, the card dialogs' worker choices and the
 * event lists. It then reruns both filters so the visible rows follow the new data, and updates
 * the counts. The other callbacks write a reply's data into the globals, forward device rows once
 * a DeviceModel is set, or record the daily backup date. Callbacks that touch the globals return
 * at once when they are gone.
 */
#include "db_sink.h"
#include "db_sink_cards.h"

#include "common/log.h"
#include "common/process_values.h"
#include "db/rows.h"
#include "device_model.h"
#include "filter_state.h"
#include "device_state.h"
#include "events_state.h"
#include "reports_state.h"
#include "settings/settings.h"
#include "settings_state.h"
#include "shared_globals.h"
#include "startup_values.h"
#include "tags_handlers.h"
#include "tags_workers_state.h"
#include "window/main_window.h"

#include <algorithm>

namespace vurnal::handlers {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QStringList q_list(const std::vector<std::string>& v) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(v.size()));
    for (const auto& s : v) out.append(q(s));
    return out;
}

// Rows in the field order of WorkersState::worker_row_fields().
QList<QVariantList> worker_rows_of(const std::vector<db::Worker>& workers, int32_t name_order) {
    const auto built = db::build_worker_rows(workers, name_order);
    QList<QVariantList> rows;
    rows.reserve(static_cast<qsizetype>(built.size()));
    // The loop stops at the shorter of the two lists, so neither is indexed past its end.
    for (size_t i = 0; i < built.size() && i < workers.size(); ++i) {
        const auto& r = built[i];
        rows.append({QVariant::fromValue(static_cast<int>(workers[i].id)), q(r.first_name), q(r.last_name),
                     q(r.position), q(r.department), q(r.display_name), q(r.tags), r.tag_lines});
    }
    return rows;
}

}  // namespace

void filter_worker_rows(globals::WorkersState& state, const QString& filter) {
    // Lowercasing both sides makes the match case-insensitive, and an empty filter passes every
    // row.
    const QString needle = filter.toLower();
    const auto fields = globals::WorkersState::worker_row_fields();
    const auto id_at = fields.indexOf("id");
    const QList<qsizetype> searched = {fields.indexOf("display_name"), fields.indexOf("position"),
                                       fields.indexOf("department"), fields.indexOf("tags_text")};
    const int selected_row = state.selected_worker_row();
    const bool had_selection = selected_row >= 0 && selected_row < state.worker_rows()->count();
    // The selection is remembered by worker id, read from the visible rows before they are
    // replaced.
    const QVariant selected_id = had_selection ? state.worker_rows()->rows().at(selected_row).value(id_at) : QVariant();
    QList<QVariantList> shown;
    int keep = -1;
    for (const auto& r : state.all_worker_rows()->rows()) {
        const bool pass = needle.isEmpty() || std::any_of(searched.begin(), searched.end(), [&](qsizetype i) {
                              return r.value(i).toString().toLower().contains(needle);
                          });
        if (!pass) continue;
        // Only the first row with that id is taken. keep stays -1 when the filter hides the
        // selected worker, which clears the selection. Example: if selected row 3 holds id 12 and
        // the new filter leaves that worker second, the selection becomes 1.
        if (had_selection && keep < 0 && r.value(id_at) == selected_id) keep = static_cast<int>(shown.size());
        shown.append(r);
    }
    state.worker_rows()->replace(std::move(shown));
    // A rebuilt list keeps the selected worker selected, not the row position.
    if (had_selection) state.set_selected_worker_row(keep);
}

GlobalsDbSink::GlobalsDbSink(globals::SharedGlobals* globals) : globals_(globals) {}

void GlobalsDbSink::refresh_lists(std::shared_ptr<const db::UiLists> lists) {
    if (!globals_ || !lists) return;
    auto* settings = globals_->settings_state();
    auto* workers = globals_->workers_state();
    auto* tags = globals_->tags_state();
    const int32_t name_order = settings->name_order();

    workers->all_worker_rows()->replace(worker_rows_of(lists->workers, name_order));
    tags->all_tag_rows()->replace(card_rows(*lists, name_order));

    const QStringList names = q_list(lists->names);
    tags->tag_names()->replace(names);
    // The worker choices of the card dialogs: "no worker" and "add a new one" first.
    const auto* texts = globals_->ui_texts();
    // worker_choice_ids starts with two zeros that match the two fixed entries below, so a
    // choice's index also finds its id.
    tags->worker_choice_ids()->replace(worker_choice_ids(*lists, name_order));
    tags->worker_choices()->replace(QStringList{texts->property("placeholder_choose_worker").toString(),
                                                texts->property("lbl_add_new_worker").toString()} +
                                    names);

    // Worker names, ids and selection of the events and reports pages, then the events table.
    apply_event_lists(*globals_, *lists);

    // Filtering runs only after the full lists are replaced, because it copies the visible rows
    // out of them under the current filters.
    filter_worker_rows(*workers, workers->worker_filter());
    filter_tag_rows(*tags, tags->tag_filter());

    settings->set_db_tag_count(static_cast<int>(lists->tags.size()));
    settings->set_db_worker_count(static_cast<int>(lists->workers.size()));
    settings->set_db_event_count(static_cast<int>(lists->events->size()));
    settings->set_last_event_text(q(db::last_event_text(*lists->events, process_values().date_format)));
}

void GlobalsDbSink::device_rows(std::vector<db::DeviceRow> rows) {
    // Rows that arrive before set_device_model are dropped.
    if (devices_) devices_->load_device_rows(rows);
}

void GlobalsDbSink::device_row_update(std::string mac, int32_t row_code, std::string row_text) {
    // The recorder came back after a USB update under the MAC it had.
    if (devices_) devices_->usb_update_confirmed(mac, row_code, row_text);
}

void GlobalsDbSink::on_worker_added(std::string display_name) {
    if (!globals_) return;
    auto* w = globals_->workers_state();
    w->set_added_worker_name(q(display_name));
    // The name is written before the counter is raised, so a watcher of the counter reads this
    // name. The unsigned step wraps from the largest int to the smallest.
    w->set_added_worker_seq(static_cast<int>(static_cast<unsigned>(w->added_worker_seq()) + 1u));
}

void GlobalsDbSink::on_worker_deleted() {
    if (!globals_) return;
    globals_->workers_state()->set_selected_worker_row(-1);
    globals_->tags_state()->set_selected_tag_row(-1);
}

void GlobalsDbSink::show_list_counts(int32_t workers, int32_t events, int32_t cards) {
    if (!globals_) return;
    auto* s = globals_->settings_state();
    s->set_db_worker_count(workers);
    s->set_db_event_count(events);
    s->set_db_tag_count(cards);
}

void GlobalsDbSink::backup_finished(std::string reason, bool ok) {
    // Only the daily backup this sink was told to expect is handled. Any other reason, or a daily
    // one with no date pending, is ignored.
    if (reason != app::kBackupReasonDaily || !daily_backup_date_) return;
    // The pending date is cleared whether or not the backup succeeded, so a failure is never
    // recorded and a later report cannot reuse the date.
    const std::string date = *std::exchange(daily_backup_date_, std::nullopt);
    if (!ok) return;
    // Settings are loaded fresh, so only the date changes in what is saved.
    app::Settings s = app::load_settings();
    s.last_auto_backup_date = date;
    if (auto err = app::save_settings(s))
        vurnal::log::get()->error("Błąd zapisu daty ostatniej automatycznej kopii zapasowej: {}", *err);
}

}  // namespace vurnal::handlers
