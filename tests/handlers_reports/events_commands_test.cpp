// Events page callbacks: the exact database command of each action, the
// event forms filled from the selected row, the shortcuts and the sort.
#include "reports_test_support.h"

#include "handlers/events_handlers.h"
#include "handlers/filter_state.h"

namespace vurnal::handlers::testing {
namespace {

using Events = Handlers;

// One events-table row in the field order of the events global.
QVariantList event_row(const QString& id, const QString& worker, const QString& card, const QString& time,
                       const QString& marker, const QString& kind = QStringLiteral("RFID")) {
    // Fills eleven fields: indexes 1 and 10 hold the time, 2 the id, 3 the marker, 6 the source
    // "USB", 7 the card, 8 the kind and 9 the worker; 0, 4 and 5 stay empty.
    return {QString(), time, id, marker, QString(), QString(), QStringLiteral("USB"), card, kind, worker, time};
}

// Puts the combining long stroke overlay U+0336 after every character, the way a struck-through
// table cell is stored; "ab" becomes four units.
QString struck(const QString& s) {
    QString out;
    for (QChar c : s) out += QString(c) + QChar(0x0336);
    return out;
}

// The list is worker, card, marker and time. Only the exact text "--" becomes an empty token; "
// --" with a leading space is sent unchanged. The type is RFID and no worker id is attached.
TEST_F(Events, AddEventSendsRfidAndAnEmptyTokenForDashes) {
    Q_EMIT ev().add_event({"Jan Kowalski", "--", "Start", "2025-03-07T08:05:00Z"});
    auto a = only<db::AddEvent>();
    EXPECT_EQ(a.event_marker, "Start");
    EXPECT_EQ(a.worker, "Jan Kowalski");
    EXPECT_EQ(a.token, "");
    EXPECT_EQ(a.event_type, "RFID");
    EXPECT_EQ(a.occurred_at, "2025-03-07T08:05:00Z");
    EXPECT_FALSE(a.worker_id);

    Q_EMIT ev().add_event({"Jan Kowalski", " --", "Break", "2025-03-07T12:00:00Z"});
    EXPECT_EQ(only<db::AddEvent>().token, " --");
}

TEST_F(Events, EditAndDeleteActOnTheIdTheyCarry) {
    // Ids parse as a signed decimal or give -1: empty and "12a" give -1, while "+42" gives 42.
    const std::vector<std::pair<QString, int64_t>> ids = {{"", -1}, {"12a", -1}, {"+42", 42}, {"7", 7}};
    for (const auto& [text, id] : ids) {
        // The edit list is worker, card, id, type, an unused fifth field, time and marker; the
        // card "--" goes out unchanged, unlike in add_event.
        Q_EMIT ev().edit_event({"Anna Nowak", "--", text, "RFID", "ignored", "2025-03-07T08:05:00Z", "Stop"});
        auto e = only<db::EditEvent>();
        EXPECT_EQ(e.id, id) << text.toStdString();
        EXPECT_EQ(std::tie(e.worker, e.token, e.event_type, e.occurred_at, e.event_marker),
                  std::make_tuple(std::string("Anna Nowak"), std::string("--"), std::string("RFID"),
                                  std::string("2025-03-07T08:05:00Z"), std::string("Stop")));
        // Only the third field of the delete list, the id, is read.
        Q_EMIT ev().delete_event({"a", "b", text, "d"});
        EXPECT_EQ(only<db::DeleteEvent>().id, id) << text.toStdString();
    }
}

TEST_F(Events, LogLinesAroundTheSendsAndAFailedSend) {
    LogLines log;
    // The receiver is dropped at once, so every send on dead fails with the closed-channel text.
    auto [dead, gone] = make_channel<db::DbCommand>();
    { auto drop = std::move(gone); }
    // A fresh globals object wired to the dead channel, apart from the fixture's own.
    globals::SharedGlobals g2;
    connect_events_handlers(g2, dead);
    Q_EMIT g2.events_state()->add_event({"Jan Kowalski", "AB01", "Start", "2025-03-07T08:05:00Z"});
    Q_EMIT g2.events_state()->edit_event({"Jan Kowalski", "AB01", "5", "RFID", "", "2025-03-07T08:05:00Z", "Start"});
    Q_EMIT g2.events_state()->delete_event({"", "", "5", ""});
    Q_EMIT g2.events_state()->get_tags_for_worker(QStringLiteral("Jan Kowalski"), -1);
    // The order differs by action: the add error comes before its trigger line, while edit, delete
    // and the worker change log their own line first and the error after.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"Błąd wysyłania AddEvent: sending on a closed channel", "Add event triggered",
                                        "Edit event triggered", "Błąd wysyłania EditEvent: sending on a closed channel",
                                        "Delete event triggered",
                                        "Błąd wysyłania DeleteEvent: sending on a closed channel",
                                        "Employee changed to: Jan Kowalski",
                                        "Błąd wysyłania GetTagsForWorker: sending on a closed channel"}));
}

// Row 1 is struck through, yet the form and the GetTagsForWorker request get the plain worker name
// and card. The year index runs from 2020: 2031 gives 11, as 2025 gives 5 below. The month index
// is zero-based, so December is 11. "Remote" is event type 3, form_tags_found is reset and
// form_open_seq goes up by one.
TEST_F(Events, AddFormFromTheSelectedRow) {
    ev().event_rows()->replace({event_row("1", "Jan Kowalski", "AB01", "2025-01-01T07:00:00Z", "Start"),
                                event_row("2", struck("Anna Nowak"), struck("CD02"), "2031-12-31T23:05:00Z", "Remote")});
    ev().set_selected_event_row(1);
    ev().set_form_tags_found(true);
    const int seq = ev().form_open_seq();
    Q_EMIT ev().fill_event_form();
    EXPECT_EQ(only<db::GetTagsForWorker>().worker, "Anna Nowak");
    EXPECT_EQ(ev().form_worker(), "Anna Nowak");
    EXPECT_EQ(ev().form_tag(), "CD02");
    EXPECT_EQ(ev().form_year_index(), 11);
    EXPECT_EQ(ev().form_month_index(), 11);
    EXPECT_EQ(ev().form_day(), 31);
    EXPECT_EQ(ev().form_hour(), "23");
    EXPECT_EQ(ev().form_minute(), "05");
    EXPECT_EQ(ev().form_event_type(), 3);
    EXPECT_EQ(ev().form_device_type(), 1);
    EXPECT_FALSE(ev().form_tags_found());
    EXPECT_EQ(ev().form_open_seq(), seq + 1);

    // An unknown marker, no card and a time that does not parse.
    ev().event_rows()->replace({event_row("3", "Jan Kowalski", "--", "zła data", "NA")});
    // Marker "NA" gives event type 0 and the card "--" an empty tag; the unparsed time leaves the
    // date fields from the previous fill.
    ev().set_selected_event_row(0);
    Q_EMIT ev().fill_event_form();
    // Drains the tags request for this row; only the form values are checked.
    sent();
    EXPECT_EQ(ev().form_tag(), "");
    EXPECT_EQ(ev().form_event_type(), 0);
    EXPECT_EQ(ev().form_device_type(), 0);
    EXPECT_EQ(ev().form_year_index(), 11);  // kept
}

// Row 4 does not exist, so no tags request goes out and the form takes the clock's local time.
// 23:30 UTC on 28 February is 00:30 on 1 March in CET, giving year index 5, month index 2 and day
// 1; the worker is cleared.
TEST_F(Events, AddFormWithoutARowTakesTheLocalTime) {
    // TZ is restored right after the fill; the checks read stored form values only.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    clock->set(utc(2025, 2, 28, 23, 30));  // 1 March 00:30 local
    ev().set_selected_event_row(4);
    ev().set_form_worker(QStringLiteral("old"));
    Q_EMIT ev().fill_event_form();
    unsetenv("TZ");
    tzset();
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(std::make_tuple(ev().form_year_index(), ev().form_month_index(), ev().form_day()),
              std::make_tuple(5, 2, 1));
    EXPECT_EQ(ev().form_hour(), "00");
    EXPECT_EQ(ev().form_minute(), "30");
    EXPECT_EQ(ev().form_worker(), "");
    EXPECT_EQ(ev().form_device_type(), 1);
    EXPECT_EQ(ev().form_event_type(), 0);
}

TEST_F(Events, EditFormFromTheSelectedRow) {
    ev().event_rows()->replace({event_row("1", "Jan Kowalski", "AB01", "2025-03-07T08:05:00Z", "NA"),
                                event_row("2", "Jan Kowalski", "AB01", "2025-03-08T16:30:00Z", "Stop")});
    ev().set_selected_event_row(0);
    Q_EMIT ev().show_event_details();
    // The first three values are day, zero-based month and year index. The fifth is the marker
    // index (NA 0, Stop 1) and the sixth goes up by one per call; hour and minute come last.
    EXPECT_EQ(ev().detail_values(), (QVariantList{7, 2, 5, 4, 0, 1, QStringLiteral("08"), QStringLiteral("05")}));
    ev().set_selected_event_row(1);
    Q_EMIT ev().show_event_details();
    EXPECT_EQ(ev().detail_values(), (QVariantList{8, 2, 5, 1, 1, 2, QStringLiteral("16"), QStringLiteral("30")}));
    ev().set_selected_event_row(9);
    Q_EMIT ev().show_event_details();
    // Row 9 does not exist: the previous values stay and only the count moves on to 3.
    EXPECT_EQ(ev().detail_values(), (QVariantList{8, 2, 5, 1, 1, 3, QStringLiteral("16"), QStringLiteral("30")}));
    EXPECT_TRUE(sent().empty());
}

TEST_F(Events, TableRequestAndReportRowSync) {
    Q_EMIT ev().generate_event_table();
    only<db::GenerateEventTable>();

    Q_EMIT ev().sync_event_selection();  // no report row selected
    EXPECT_TRUE(sent().empty());
    rep().report_rows()->replace({{"Jan Kowalski", "PT   07-03-2025   08:05", "PT   07-03-2025   16:00", "07:55",
                                   "praca", "", "2025-03-07   08:05", "2025-03-07   16:00"}});
    rep().set_selected_report_row(0);
    // The command takes the worker from column 0, and start and end from columns 6 and 7, not the
    // formatted columns 1 and 2.
    Q_EMIT ev().sync_event_selection();
    auto s = only<db::SyncEventSelectionFromReport>();
    EXPECT_EQ(std::tie(s.worker, s.start, s.end),
              std::make_tuple(std::string("Jan Kowalski"), std::string("2025-03-07   08:05"),
                              std::string("2025-03-07   16:00")));
}

TEST_F(Events, ShortcutsUseTheLocalDateOnBothPages) {
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    clock->set(utc(2025, 2, 28, 23, 30));  // local: 1 March
    Q_EMIT ev().events_previous_month();
    const DateRange events_prev{ev().start_date(), ev().end_date()};
    // The reports shortcut writes the same shared range that ev() reads, so both pages get
    // February 2025, 1 to 28.
    Q_EMIT rep().reports_previous_month();
    const DateRange reports_prev{ev().start_date(), ev().end_date()};
    Q_EMIT ev().events_current_month();
    const DateRange current{ev().start_date(), ev().end_date()};
    unsetenv("TZ");
    tzset();
    EXPECT_EQ(events_prev, (DateRange{{1, 2, 2025}, {28, 2, 2025}}));
    EXPECT_EQ(reports_prev, events_prev);
    EXPECT_EQ(current, (DateRange{{1, 3, 2025}, {31, 3, 2025}}));
    // The full range is 1 January 2000 to 31 December 2099; none of these shortcuts sends a
    // command.
    Q_EMIT ev().set_full_range();
    EXPECT_EQ((DateRange{ev().start_date(), ev().end_date()}), full_range());
    EXPECT_TRUE(sent().empty());
}

// A listed event of a worker-less card on a recorder of the default scheme.
db::Event listed(int64_t id, const char* worker, const char* card, const char* time, const char* marker) {
    db::Event e;
    e.id = id;
    e.temp_workerName = worker;
    e.temp_tag = card;
    e.temp_device_model = 562;
    e.eventType = "RFID";
    e.eventMarker = marker;
    e.dateTime = time;
    e.eventSource = "USB";
    return e;
}

TEST_F(Events, SortKeepsTheSelectedEvent) {
    // The March range covers all three event dates; the assert below expects all three rows.
    ev().set_start_date({1, 3, 2025});
    ev().set_end_date({31, 3, 2025});
    refresh_event_rows(w.globals, {listed(1, "Ola", "A", "2025-03-02T08:00:00Z", "Start"),
                                   listed(2, "Ala", "B", "2025-03-01T08:00:00Z", "Stop"),
                                   listed(3, "Ela", "C", "2025-03-03T08:00:00Z", "Break")});
    ASSERT_EQ(ev().event_rows()->count(), 3);
    ev().set_selected_event_row(0);  // event 1
    // Column 0 ascending orders Ala, Ela, Ola; event 1 (Ola) moves from row 0 to row 2 and the
    // selection moves with it.
    Q_EMIT ev().sort_events(0, true);
    EXPECT_EQ(ev().event_rows()->get(ev().selected_event_row()).value("id").toString(), "1");
    EXPECT_EQ(ev().event_rows()->get(0).value("worker").toString(), "Ala");
    // Column 2 descending puts event 3 first, while the selection still points at event 1.
    Q_EMIT ev().sort_events(2, false);
    EXPECT_EQ(ev().event_rows()->get(0).value("id").toString(), "3");
    EXPECT_EQ(ev().event_rows()->get(ev().selected_event_row()).value("id").toString(), "1");

    // At width 1330 the date-time column is 325 and the worker column 225, the wide and medium
    // widths that events_column_widths gives.
    Q_EMIT ev().events_width_changed(1330);
    EXPECT_DOUBLE_EQ(ev().datetime_column_width(), 325);
    EXPECT_DOUBLE_EQ(ev().worker_column_width(), 225);
}

}  // namespace
}  // namespace vurnal::handlers::testing
