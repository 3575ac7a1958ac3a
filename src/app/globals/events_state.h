#pragma once
// The events page and the date range, worker selection and recorder model
// code that the events and reports pages share.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "calendar_date.h"
#include "global_base.h"
#include "list_models.h"
#include "property_macros.h"

namespace vurnal::globals {

class EventsState : public GlobalBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VURNAL_GLOBAL_SINGLETON(EventsState)

    // Add and edit event form.
    VURNAL_PROPERTY(int, form_day, 1)
    VURNAL_PROPERTY(int, form_device_type, 1)
    VURNAL_PROPERTY(int, form_event_type, 0)
    VURNAL_PROPERTY(QString, form_hour, QStringLiteral("00"))
    VURNAL_PROPERTY(QString, form_minute, QStringLiteral("00"))
    VURNAL_PROPERTY(int, form_month_index, 0)
    VURNAL_PROPERTY(QString, form_tag, {})
    VURNAL_PROPERTY(QString, form_worker, {})
    VURNAL_PROPERTY(int, form_year_index, 0)
    VURNAL_PROPERTY(int, form_open_seq, 0)
    VURNAL_PROPERTY(QString, form_tag_text, {})
    VURNAL_PROPERTY(bool, form_tags_found, false)
    VURNAL_MODEL(TextListModel, worker_tags)

    // Filter shared with the reports page.
    VURNAL_PROPERTY(CalendarDate, start_date, (CalendarDate{1, 1, 2024}))
    VURNAL_PROPERTY(CalendarDate, end_date, (CalendarDate{1, 1, 2024}))
    VURNAL_PROPERTY(int, today_day, 0)
    VURNAL_PROPERTY(int, today_month, 0)
    VURNAL_PROPERTY(int, today_year, 0)
    VURNAL_PROPERTY(int, device_type_code, 562)
    VURNAL_PROPERTY(int, event_filter_index, 0)
    VURNAL_MODEL(TextListModel, worker_names)
    VURNAL_MODEL(IntListModel, selected_workers)
    VURNAL_PROPERTY(int, selected_worker_count, 1)
    VURNAL_PROPERTY(QString, selection_text, {})

    // Event table.
    VURNAL_RECORDS(event_rows, event_row_fields())
    VURNAL_PROPERTY(int, selected_event_row, 0)
    VURNAL_PROPERTY(QString, event_rows_text_a, {})
    VURNAL_PROPERTY(QString, event_rows_text_b, {})
    // Six integers and two texts, written together.
    VURNAL_PROPERTY(QVariantList, detail_values, (QVariantList{0, 0, 0, 0, 0, 0, QString(), QString()}))
    VURNAL_PROPERTY(double, worker_column_width, 200.0)
    VURNAL_PROPERTY(double, datetime_column_width, 300.0)

public:
    explicit EventsState(QObject* parent) : GlobalBase(parent) {}

    // Fields of an event table row, in order (ten texts).
    static QList<QByteArray> event_row_fields();

    // A date for QML, which cannot build the value type itself.
    Q_INVOKABLE vurnal::globals::CalendarDate make_date(int day, int month, int year) const {
        return CalendarDate{day, month, year};
    }

Q_SIGNALS:
    // Callbacks raised by the events page; the program handles them.
    void add_event(const QStringList& values);
    void delete_event(const QStringList& values);
    void edit_event(const QStringList& values);
    void fill_event_form();
    void show_event_details();
    void events_width_changed(double width);
    void adjust_event_range();
    void events_current_month();
    void events_previous_month();
    void sort_events(int column, bool ascending);
    void sync_event_selection();
    void generate_event_table();
    void get_tags_for_worker(const QString& worker);
};

}  // namespace vurnal::globals
