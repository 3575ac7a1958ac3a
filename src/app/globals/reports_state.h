#pragma once
// The reports page: result rows, worker ids, report options and callbacks.
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "global_base.h"
#include "list_models.h"
#include "property_macros.h"

namespace vurnal::globals {

class ReportsState : public GlobalBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VURNAL_GLOBAL_SINGLETON(ReportsState)

    VURNAL_PROPERTY(int, device_type_index, 0)
    VURNAL_PROPERTY(int, report_type, 0)
    VURNAL_PROPERTY(bool, report_view_ready, false)
    // The selection saved in the settings was applied, found to name nobody
    // listed, or replaced by one the user made; until then it is kept.
    VURNAL_PROPERTY(bool, worker_selection_restored, false)
    VURNAL_RECORDS(report_rows, report_row_fields())
    VURNAL_PROPERTY(int, selected_report_row, -1)
    VURNAL_PROPERTY(double, report_column_width, 300.0)
    VURNAL_MODEL(IntListModel, worker_ids)

    // Bound to the first worker name until the program writes a name.
    Q_PROPERTY(QString report_worker_name READ report_worker_name WRITE set_report_worker_name NOTIFY report_worker_nameChanged)

public:
    explicit ReportsState(QObject* parent) : GlobalBase(parent) {}

    // Fields of a report table row, in order (eight texts).
    static QList<QByteArray> report_row_fields();

    QString report_worker_name() const { return report_worker_name_; }
    void set_report_worker_name(const QString& value);
    // Binds `report_worker_name` to row 0 of the given names.
    void bind_report_worker_name(const TextListModel* worker_names);

Q_SIGNALS:
    void report_worker_nameChanged();

    // Callbacks raised by the reports page; the program handles them.
    void check_device_types();
    void check_device_types_for(const QVariant& first, const QVariant& second);
    // One worker's report file; the second text is not used.
    void export_report(const QString& worker, const QString& text);
    // Several workers: the flags (an IntListModel, 1 = selected) pick from
    // the worker names; combined = one file, else one file per worker.
    void export_report_combined(const QString& text, const QVariant& flags, bool combined);
    void save_filters();
    void report_width_changed(double width);
    void setup_report_view();
    void report_option_changed(bool value);
    void adjust_report_range();
    void reports_current_month();
    void reports_previous_month();
    void set_full_range();
    // The worker popup's choice (an IntListModel of flags).
    void apply_worker_selection(const QVariant& flags);
    void select_all_workers(bool all);
    void sort_report(int column, bool ascending);
    void generate_report_table();

private:
    void evaluate_report_worker_name();

    QString report_worker_name_;
    const TextListModel* bound_names_ = nullptr;
    QMetaObject::Connection binding_reset_;
    QMetaObject::Connection binding_change_;
};

}  // namespace vurnal::globals
