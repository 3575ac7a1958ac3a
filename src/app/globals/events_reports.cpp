/*
 * Defines the field lists of the event and report tables and keeps the report worker name. That
 * name follows row 0 of a bound text list until a value is written directly. Binding connects to
 * the list's reset and change signals and reads row 0 at once. set_report_worker_name cuts both
 * connections for good.
 */
#include "events_state.h"
#include "reports_state.h"

namespace vurnal::globals {

// The order fixes each field's role number (Qt::UserRole + 1 + index) in EventRowsModel, and
// replace reads event ids from the "id" entry.
QList<QByteArray> EventsState::event_row_fields() {
    return {"notes",       "date_time", "id",         "marker", "type_label",
            "source_label", "source",   "card_token", "kind",   "worker", "display_date_time",
            "worker_id"};
}

QList<QByteArray> ReportsState::report_row_fields() {
    return {"name", "start", "end", "duration", "type", "notes", "date", "key"};
}

void ReportsState::bind_report_worker_name(const TextListModel* worker_names) {
    bound_names_ = worker_names;
    binding_reset_ = connect(worker_names, &TextListModel::modelReset, this,
                             &ReportsState::evaluate_report_worker_name);
    binding_change_ = connect(worker_names, &TextListModel::dataChanged, this,
                              [this](const QModelIndex& from, const QModelIndex&) {
                                  // A changed range includes row 0 only when it starts there, so
                                  // changes to later rows are ignored.
                                  if (from.row() == 0) evaluate_report_worker_name();
                              });
    // Read once now so the name matches the list without waiting for a signal.
    evaluate_report_worker_name();
}

void ReportsState::evaluate_report_worker_name() {
    if (bound_names_ == nullptr) return;
    const QString value = bound_names_->get(0);
    // An equal text emits nothing, so a reset that keeps row 0 unchanged stays quiet.
    if (value == report_worker_name_) return;
    report_worker_name_ = value;
    Q_EMIT report_worker_nameChanged();
}

void ReportsState::set_report_worker_name(const QString& value) {
    // A written value replaces the binding for good.
    if (bound_names_ != nullptr) {
        disconnect(binding_reset_);
        disconnect(binding_change_);
        // Clearing the pointer also makes any later evaluate_report_worker_name call return at
        // once.
        bound_names_ = nullptr;
    }
    if (value == report_worker_name_) return;
    report_worker_name_ = value;
    Q_EMIT report_worker_nameChanged();
}

}  // namespace vurnal::globals
