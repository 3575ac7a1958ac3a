/*
 * Wires the events page's signals to database commands and fills the add and edit forms.
 * prepare_add_form fills the form from the selected event row, or from the current local time when
 * no row is selected. prepare_edit_form patches the eight detail values instead. Both bump a
 * counter each time they run: form_open_seq for the add form, and slot 5 of detail_values for the
 * edit form. Tag questions are numbered through form_tags_request, so the answers can be matched
 * to them.
 */
#include "events_handlers.h"

#include "common/log.h"
#include "db_command_port.h"
#include "events_state.h"
#include "filter_state.h"
#include "list_models.h"
#include "reports_state.h"
#include "shared_globals.h"

#include <ctime>
#include <optional>

namespace vurnal::handlers {
namespace {

using globals::EventsState;

std::string s(const QString& q) { return q.toStdString(); }

// The strike-through mark of deleted rows (U+0336) removed.
QString unstruck(QString text) { return text.remove(QChar(0x0336)); }

// Pads to two digits with a leading zero, e.g. 7 becomes "07" and 12 stays "12".
QString two_digits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// Break 0, Stop 1, Start 2, Remote 3; nullopt for any other marker.
std::optional<int> marker_index(const QString& marker) {
    static const QStringList known = {QStringLiteral("Break"), QStringLiteral("Stop"), QStringLiteral("Start"),
                                      QStringLiteral("Remote")};
    const auto at = known.indexOf(marker);
    // indexOf returns -1 for an unknown marker, which becomes nullopt.
    return at < 0 ? std::nullopt : std::optional<int>(static_cast<int>(at));
}

// The row at `selected_event_row` as field name -> value; empty without one.
QVariantMap selected_row(const EventsState& ev) { return ev.event_rows()->get(ev.selected_event_row()); }

// A worker id sent by the page: a number above 0, else -1 (none).
int worker_id_of(const QString& text) {
    // For example "12" gives 12, while "0", "-3" and "abc" all give -1.
    bool ok = false;
    const int id = text.toInt(&ok);
    return ok && id > 0 ? id : -1;
}
// Both -1 and 0 become nullopt, so the command carries no worker id.
std::optional<int64_t> chosen_worker(int id) { return id > 0 ? std::optional<int64_t>(id) : std::nullopt; }

void set_range(EventsState& ev, const DateRange& r) {
    ev.set_start_date(r.from);
    ev.set_end_date(r.to);
}

}  // namespace

void prepare_add_form(globals::SharedGlobals& g) {
    auto* ev = g.events_state();
    // Cleared before the tag question goes out, so the flag only reflects the answer to this
    // opening.
    ev->set_form_tags_found(false);
    const QVariantMap row = selected_row(*ev);
    if (!row.isEmpty()) {
        const QString worker = unstruck(row.value(QStringLiteral("worker")).toString());
        const int worker_id = worker_id_of(row.value(QStringLiteral("worker_id")).toString());
        ev->set_form_worker(worker);
        ev->set_form_worker_id(worker_id);
        Q_EMIT ev->get_tags_for_worker(worker, worker_id);
        const QString card = unstruck(row.value(QStringLiteral("card_token")).toString());
        // The "--" shown for a missing card becomes an empty tag.
        ev->set_form_tag(card == QStringLiteral("--") ? QString() : card);
        if (const auto t = parse_row_time(row.value(QStringLiteral("date_time")).toString())) {
            // The year index counts from 2020 and the month index from 0, so a row from 2024-03
            // gives year 4 and month 2.
            ev->set_form_year_index(t->year - 2020);
            ev->set_form_month_index(t->month - 1);
            ev->set_form_day(t->day);
            ev->set_form_hour(two_digits(t->hour));
            ev->set_form_minute(two_digits(t->minute));
        }
        const auto type = marker_index(row.value(QStringLiteral("marker")).toString());
        // A known marker selects device type 1 and its own index; any other marker selects device
        // type 0 and event type 0.
        ev->set_form_device_type(type ? 1 : 0);
        ev->set_form_event_type(type.value_or(0));
    } else {
        const std::time_t now = std::chrono::system_clock::to_time_t(process_clock()->now());
        std::tm tm{};
        // Local time of the process clock, falling back to UTC when localtime_r fails.
        if (localtime_r(&now, &tm) == nullptr) gmtime_r(&now, &tm);
        // tm_year counts from 1900, so 124 gives 2024, which is index 4.
        ev->set_form_year_index(tm.tm_year + 1900 - 2020);
        ev->set_form_month_index(tm.tm_mon);
        ev->set_form_day(tm.tm_mday);
        ev->set_form_hour(two_digits(tm.tm_hour));
        ev->set_form_minute(two_digits(tm.tm_min));
        ev->set_form_worker(QString());
        ev->set_form_worker_id(-1);
        ev->set_form_tag(QString());
        ev->set_form_device_type(1);
        ev->set_form_event_type(0);
    }
    // Raised on every call, so each opening yields a new value even when all the other fields
    // match the last ones.
    ev->set_form_open_seq(ev->form_open_seq() + 1);
}

void prepare_edit_form(globals::SharedGlobals& g) {
    auto* ev = g.events_state();
    QVariantList v = ev->detail_values();
    while (v.size() < 8) v.append(v.size() < 6 ? QVariant(0) : QVariant(QString()));
    const QVariantMap row = selected_row(*ev);
    if (!row.isEmpty()) {
        if (const auto t = parse_row_time(row.value(QStringLiteral("date_time")).toString())) {
            v[0] = t->day;
            v[1] = t->month - 1;
            v[2] = t->year - 2020;
            v[6] = two_digits(t->hour);
            v[7] = two_digits(t->minute);
        }
        const QString marker = row.value(QStringLiteral("marker")).toString();
        // An unknown marker gives 4; slot 4 is 0 only for the marker "NA", otherwise 1.
        v[3] = marker_index(marker).value_or(4);
        v[4] = marker != QStringLiteral("NA") ? 1 : 0;
    }
    // Slot 5 is raised on every call, with or without a selected row.
    v[5] = v[5].toInt() + 1;
    ev->set_detail_values(v);
}

void connect_events_handlers(globals::SharedGlobals& g, Sender<db::DbCommand> db) {
    auto* ev = g.events_state();
    auto* reports = g.reports_state();
    auto* gp = &g;

    // The page sends worker, card, marker, time and worker id at 0–4; the event type is always
    // "RFID".
    QObject::connect(ev, &EventsState::add_event, ev, [db](const QStringList& v) {
        const QString card = v.value(1);
        db::AddEvent cmd;
        cmd.event_marker = s(v.value(2));
        cmd.worker = s(v.value(0));
        cmd.token = card == QStringLiteral("--") ? std::string() : s(card);
        cmd.event_type = "RFID";
        cmd.occurred_at = s(v.value(3));
        cmd.worker_id = chosen_worker(worker_id_of(v.value(4)));
        send_db_command(db, std::move(cmd));
        vurnal::log::get()->info("Add event triggered");
    });
    QObject::connect(ev, &EventsState::edit_event, ev, [db](const QStringList& v) {
        vurnal::log::get()->info("Edit event triggered");
        db::EditEvent cmd;
        // For an edit the page sends the event id at 2, the type at 3, the time at 5, the marker
        // at 6 and the worker id at 7.
        cmd.id = parse_event_id(v.value(2));
        cmd.worker = s(v.value(0));
        cmd.token = s(v.value(1));
        cmd.event_type = s(v.value(3));
        cmd.occurred_at = s(v.value(5));
        cmd.event_marker = s(v.value(6));
        cmd.worker_id = chosen_worker(worker_id_of(v.value(7)));
        send_db_command(db, std::move(cmd));
    });
    QObject::connect(ev, &EventsState::delete_event, ev, [db](const QStringList& v) {
        vurnal::log::get()->info("Delete event triggered");
        // The event id sits at index 2 here too, as in the edit list.
        send_db_command(db, db::DeleteEvent{parse_event_id(v.value(2))});
    });
    // Each question gets the next number; the answer names it (show_worker_tags).
    QObject::connect(ev, &EventsState::get_tags_for_worker, ev, [db, ev](const QString& worker, int worker_id) {
        vurnal::log::get()->info("Employee changed to: {}", s(worker));
        // The number is stored before the command is sent, so a reply naming an older number can
        // be told apart from the current one.
        const int request = ev->form_tags_request() + 1;
        ev->set_form_tags_request(request);
        send_db_command(db, db::GetTagsForWorker{s(worker), chosen_worker(worker_id),
                                                 static_cast<uint64_t>(request)});
    });
    QObject::connect(ev, &EventsState::fill_event_form, ev, [gp] { prepare_add_form(*gp); });
    QObject::connect(ev, &EventsState::show_event_details, ev, [gp] { prepare_edit_form(*gp); });
    QObject::connect(ev, &EventsState::generate_event_table, ev,
                     [db] { send_db_command(db, db::GenerateEventTable{}); });
    // The recorder model code filters the table: whoever sets it (the scheme
    // choice, the recorder-model check of a worker choice), the table follows.
    QObject::connect(ev, &EventsState::device_type_codeChanged, ev, [ev] { Q_EMIT ev->generate_event_table(); });
    QObject::connect(ev, &EventsState::sync_event_selection, ev, [db, reports] {
        const QVariantMap row = reports->report_rows()->get(reports->selected_report_row());
        // Without a selected report row nothing is sent.
        if (row.isEmpty()) return;
        // The start and end travel as their year-first stamps, which the
        // database matches against the events' times.
        send_db_command(db, db::SyncEventSelectionFromReport{s(row.value(QStringLiteral("name")).toString()),
                                                             s(row.value(QStringLiteral("date")).toString()),
                                                             s(row.value(QStringLiteral("key")).toString())});
    });
    QObject::connect(ev, &EventsState::events_current_month, ev, [ev] {
        const CalendarDate today = local_today();
        // The range covers the whole of today's calendar month.
        set_range(*ev, month_range(today.month, today.year));
    });
    QObject::connect(ev, &EventsState::events_previous_month, ev,
                     [ev] { set_range(*ev, previous_month_range(local_today())); });
    QObject::connect(ev, &EventsState::set_full_range, ev, [ev] { set_range(*ev, full_range()); });
    // A date was picked: the range is kept to calendar dates and the table rebuilt for it.
    QObject::connect(ev, &EventsState::adjust_event_range, ev, [ev] {
        fit_range_to_calendar(*ev);
        Q_EMIT ev->generate_event_table();
    });
    QObject::connect(ev, &EventsState::sort_events, ev,
                     [ev](int column, bool ascending) { sort_event_table(*ev, column, ascending); });
    QObject::connect(ev, &EventsState::events_width_changed, ev, [ev](double width) {
        // The widths come from the page's total width: the wide one goes to the date-time column
        // and the medium one to the worker column.
        const auto w = events_column_widths(static_cast<float>(width));
        ev->set_datetime_column_width(w.wide);
        ev->set_worker_column_width(w.medium);
    });
}

}  // namespace vurnal::handlers
