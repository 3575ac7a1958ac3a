#pragma once
// The events page and the date range, worker selection and recorder model
// code that the events and reports pages share.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "calendar_date.h"
#include "event_rows_model.h"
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
    // The id of the form's worker (-1 for none): workers may share a name.
    VURNAL_PROPERTY(int, form_worker_id, -1)
    VURNAL_PROPERTY(int, form_year_index, 0)
    // form_device_type: 1 when the row's marker was Break, Stop, Start or
    // Remote, else 0; form_open_seq grows by one at each fill.
    VURNAL_PROPERTY(int, form_open_seq, 0)
    VURNAL_PROPERTY(QString, form_tag_text, {})
    VURNAL_PROPERTY(bool, form_tags_found, false)
    // The number of the latest card question; answers to earlier ones are dropped.
    VURNAL_PROPERTY(int, form_tags_request, 0)
    // An added or corrected event that was not stored: the message, then the
    // counter the page watches to tell the user.
    VURNAL_PROPERTY(QString, event_not_saved_text, {})
    VURNAL_PROPERTY(int, event_not_saved_seq, 0)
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

    // Event table: rows built only as far as a view asks for them.
    Q_PROPERTY(vurnal::globals::EventRowsModel* event_rows READ event_rows CONSTANT)
public:
    EventRowsModel* event_rows() const { return m_event_rows; }

private:
    EventRowsModel* m_event_rows = new EventRowsModel(event_row_fields(), this);
    VURNAL_PROPERTY(int, selected_event_row, 0)
    // Ids of events waiting to be selected once the table lists them; the
    // second is written by the reply that matches a report row.
    VURNAL_PROPERTY(QString, event_rows_text_a, {})
    VURNAL_PROPERTY(QString, event_rows_text_b, {})
    // The edit form, written together: day, month - 1, year - 2020, type index
    // (0 Break, 1 Stop, 2 Start, 3 Remote, 4 other), marker not "NA" (0 or 1),
    // a counter raised at each fill; then the hour and minute texts.
    VURNAL_PROPERTY(QVariantList, detail_values, (QVariantList{0, 0, 0, 0, 0, 0, QString(), QString()}))
    VURNAL_PROPERTY(double, worker_column_width, 200.0)
    VURNAL_PROPERTY(double, datetime_column_width, 300.0)

public:
    explicit EventsState(QObject* parent) : GlobalBase(parent) {}

    // Fields of an event table row, in order (eleven texts; date_time is the
    // stored time, display_date_time the shown one).
    static QList<QByteArray> event_row_fields();

    // A date for QML, which cannot build the value type itself.
    Q_INVOKABLE vurnal::globals::CalendarDate make_date(int day, int month, int year) const {
        return CalendarDate{day, month, year};
    }

Q_SIGNALS:
    // Callbacks raised by the events page; the program handles them.
    // add_event: worker, card, marker, time, worker id. edit_event: worker,
    // card, id, event type, (unused), time, marker, worker id. A worker id
    // that is empty or not above 0 leaves the worker to his name.
    // delete_event: the third is the id.
    void add_event(const QStringList& values);
    void delete_event(const QStringList& values);
    void edit_event(const QStringList& values);
    void fill_event_form();
    void show_event_details();
    void events_width_changed(double width);
    void adjust_event_range();
    void events_current_month();
    void events_previous_month();
    void set_full_range();
    void sort_events(int column, bool ascending);
    void sync_event_selection();
    void generate_event_table();
    // The cards of the worker with this id (-1: of the name) for the add form.
    void get_tags_for_worker(const QString& worker, int worker_id);
};

}  // namespace vurnal::globals
