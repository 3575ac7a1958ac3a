#include "db_sink.h"

#include "db/report_adapter.h"
#include "events_state.h"
#include "filter_state.h"
#include "list_models.h"
#include "report/table_rows.h"
#include "reports_state.h"
#include "shared_globals.h"

namespace vurnal::handlers {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The reports table from the engine's rows, labelled in the current language.
// A new table has no selected row.
void show_report_rows(globals::SharedGlobals& g, const db::ReportRowsPtr& posted) {
    static const report::WorkerReport none;
    const auto* engine_rows = dynamic_cast<const db::EngineRows*>(posted.get());
    const auto text = [&](const char* key) { return g.ui_texts()->property(key).toString().toStdString(); };
    const auto built = report::report_field_table(engine_rows ? engine_rows->activities : none,
                                                  text("lbl_report_type_work"), text("lbl_report_type_break"),
                                                  text("lbl_report_type_remote"));
    QList<QVariantList> rows;
    rows.reserve(static_cast<qsizetype>(built.size()));
    // Field order of ReportsState::report_row_fields().
    for (const auto& r : built)
        rows.append({q(r.name), q(r.start), q(r.end), q(r.duration), q(r.type), q(r.notes), q(r.start_stamp),
                     q(r.end_stamp)});
    auto* reports = g.reports_state();
    reports->report_rows()->replace(std::move(rows));
    reports->set_selected_report_row(-1);
}

}  // namespace

// The cards of the worker chosen in the event form; an answer to an earlier
// question (another worker) is dropped.
void GlobalsDbSink::show_worker_tags(uint64_t request, std::vector<std::string> tokens) {
    if (!globals_) return;
    auto* ev = globals_->events_state();
    if (request != static_cast<uint64_t>(ev->form_tags_request())) return;
    QStringList list;
    list.reserve(static_cast<qsizetype>(tokens.size()));
    for (const auto& t : tokens) list.append(q(t));
    ev->worker_tags()->replace(list);
    if (!ev->form_tags_found()) return;
    ev->set_form_tag_text(list.isEmpty() ? QString() : list.front());
    ev->set_form_tags_found(false);
}

void GlobalsDbSink::event_not_saved(db::EventSaveFailure failure) {
    if (!globals_) return;
    auto* ev = globals_->events_state();
    const char* key = failure == db::EventSaveFailure::event_changed ? "lbl_event_changed_msg" : "lbl_event_not_saved_msg";
    ev->set_event_not_saved_text(globals_->ui_texts()->property(key).toString());
    ev->set_event_not_saved_seq(ev->event_not_saved_seq() + 1);
}

void GlobalsDbSink::report_table_reply(db::ReportRowsPtr rows, std::string worker) {
    if (!globals_) return;
    show_report_rows(*globals_, rows);
    globals_->reports_state()->set_report_worker_name(q(worker));
}

void GlobalsDbSink::report_table_multi_reply(db::ReportRowsPtr rows) {
    if (!globals_) return;
    show_report_rows(*globals_, rows);
}

// The events-table row matching the selected report row waits for selection.
void GlobalsDbSink::event_selection_reply(std::string event_id) {
    if (!globals_) return;
    auto* ev = globals_->events_state();
    ev->set_event_rows_text_b(q(event_id));
    apply_pending_event_selection(*ev);
}

// The event scheme of the selection's recorders; the table follows it.
void GlobalsDbSink::device_type(int32_t model) {
    if (!globals_) return;
    globals_->events_state()->set_device_type_code(model);
    Q_EMIT globals_->reports_state()->generate_report_table();
}

}  // namespace vurnal::handlers
