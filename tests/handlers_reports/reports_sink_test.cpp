// The database replies of the events and reports pages applied to the
// globals, the worker-list closure and the events table refresh.
#include <string_view>

#include "reports_test_support.h"

#include "db/report_adapter.h"
#include "handlers/db_sink.h"
#include "handlers/filter_state.h"

#include <QSignalSpy>

namespace vurnal::handlers::testing {
namespace {

using Sink = Handlers;
using namespace std::chrono;

// Builds engine rows with one activity per name and kind pair. Every activity runs from 08:00 to
// 16:00 on 7 March 2025, so each table row should show a duration of "08:00" and a date of
// "2025-03-07   08:00".
db::ReportRowsPtr engine_rows(std::vector<std::pair<std::string, std::string>> name_kind) {
    auto rows = std::make_shared<db::EngineRows>();
    for (const auto& [name, kind] : name_kind) {
        report::ReportActivity a;
        a.worker_name = name;
        a.kind = kind;
        // The start is a local civil time. The table test expects its date and hour back as
        // written here.
        a.start = local_days{year{2025} / 3 / 7} + hours{8};
        a.end = a.start + hours{8};
        a.duration = hours{8};
        rows->activities.push_back(a);
    }
    return rows;
}

// The label for "Work" is read from the ui texts when the reply arrives, so the override to "work"
// set just before must show in the row. The other kinds come out as the texts the test expects,
// "praca zdalna" and "przerwa".
TEST_F(Sink, ReportTableRepliesUseTheLabelsOfTheMomentAndClearTheSelection) {
    GlobalsDbSink sink(&w.globals);
    w.globals.ui_texts()->setProperty("lbl_report_type_work", QStringLiteral("work"));
    // A row is selected beforehand so the test can show that a new table reply resets the
    // selection to -1.
    rep().set_selected_report_row(3);
    // The single-worker reply also sets the report worker name from its second argument.
    sink.report_table_reply(engine_rows({{"Jan Kowalski", "Work"}, {"Jan Kowalski", "Remote"}}), "Jan Kowalski");
    ASSERT_EQ(rep().report_rows()->count(), 2);
    const auto first = rep().report_rows()->get(0);
    EXPECT_EQ(first.value("name").toString(), "Jan Kowalski");
    EXPECT_EQ(first.value("type").toString(), "work");
    EXPECT_EQ(first.value("duration").toString(), "08:00");
    EXPECT_EQ(first.value("date").toString(), "2025-03-07   08:00");
    EXPECT_EQ(rep().report_rows()->get(1).value("type").toString(), "praca zdalna");
    EXPECT_EQ(rep().selected_report_row(), -1);
    EXPECT_EQ(rep().report_worker_name(), "Jan Kowalski");

    // The multi-worker reply carries no name, so a name set here must survive it unchanged.
    rep().set_report_worker_name(QStringLiteral("kept"));
    sink.report_table_multi_reply(engine_rows({{"A B", "Break"}}));
    EXPECT_EQ(rep().report_rows()->get(0).value("type").toString(), "przerwa");
    EXPECT_EQ(rep().report_worker_name(), "kept");
    // A null rows pointer empties the table. The previous reply's row does not stay.
    sink.report_table_multi_reply(nullptr);
    EXPECT_EQ(rep().report_rows()->count(), 0);
}

// The device type reply turns model 563 into scheme index 1. It then asks for the table exactly
// once through generate_report_table, which the spy counts.
TEST_F(Sink, DeviceTypeSetsTheSchemeAndAsksForTheTable) {
    GlobalsDbSink sink(&w.globals);
    QSignalSpy table(&rep(), &globals::ReportsState::generate_report_table);
    sink.device_type(563);
    EXPECT_EQ(ev().device_type_code(), 563);
    EXPECT_EQ(rep().device_type_index(), 1);
    EXPECT_EQ(table.count(), 1);
}

// Each reply replaces the tag list. While the found flag is unset, the form's tag text stays
// "old". Once the flag is set, an empty reply clears both the text and the flag.
TEST_F(Sink, WorkerTagsFillTheFormOnceAsked) {
    GlobalsDbSink sink(&w.globals);
    ev().set_form_tag_text(QStringLiteral("old"));
    sink.show_worker_tags(0, {"AB01", "CD02"});
    EXPECT_EQ(ev().worker_tags()->rows(), (QStringList{"AB01", "CD02"}));
    EXPECT_EQ(ev().form_tag_text(), "old");
    ev().set_form_tags_found(true);
    sink.show_worker_tags(0, {});
    EXPECT_EQ(ev().form_tag_text(), "");
    EXPECT_FALSE(ev().form_tags_found());
}

// Defaults describe a Start RFID read from USB on model 563 with tag AB01. Callers override only
// the marker, type or source.
db::Event event(int64_t id, const char* worker, const char* time, const char* marker = "Start",
                const char* type = "RFID", const char* source = "USB") {
    db::Event e;
    e.id = id;
    // The ids the fixtures list the two workers under.
    e.workerID = std::string_view(worker) == "Anna Nowak" ? 2 : 1;
    e.temp_workerName = worker;
    e.temp_tag = "AB01";
    e.temp_device_model = 563;
    e.eventType = type;
    e.eventMarker = marker;
    // The time is stored as the given text and is not checked here, so a malformed time such as
    // event 0's can reach the table.
    e.dateTime = time;
    e.eventSource = source;
    return e;
}

// Jan (id 1) and Anna (id 2) are listed, only Jan is selected, and the range is March 2025 on
// model 563. A refresh therefore keeps only Jan's events that fall in March.
struct EventTable : Sink {
    void SetUp() override {
        Sink::SetUp();
        list_workers({"Jan Kowalski", "Anna Nowak"}, {1, 2});
        select({1, 0});
        ev().set_start_date({1, 3, 2025});
        ev().set_end_date({31, 3, 2025});
        ev().set_device_type_code(563);
    }
    // Rows are identified by their id column because row numbers shift between refreshes.
    QString id_at(int row) { return ev().event_rows()->get(row).value("id").toString(); }
};

// Rows keep the order they are given in: event 3 is row 0 and event 0, whose time uses a space
// instead of T, is row 1.
TEST_F(EventTable, RowsCarryTheStoredTimeAndKind) {
    refresh_event_rows(w.globals, {event(3, "Jan Kowalski", "2025-03-07T08:05:00Z", "Stop", "RFID", "DELETED"),
                                   event(2, "Anna Nowak", "2025-03-06T08:00:00Z"),
                                   event(1, "Jan Kowalski", "2025-02-28T08:00:00Z"),
                                   event(0, "Jan Kowalski", "2019-02-28 08:00:00Z")});
    // Out of range: event 1; another worker: event 2; an invalid time is kept.
    ASSERT_EQ(ev().event_rows()->count(), 2);
    EXPECT_EQ(id_at(1), "0");
    const auto row = ev().event_rows()->get(0);
    EXPECT_EQ(row.value("id").toString(), "3");
    // The raw date_time column keeps the stored text exactly. Only the display columns are altered
    // for a DELETED source.
    EXPECT_EQ(row.value("date_time").toString(), "2025-03-07T08:05:00Z");
    EXPECT_EQ(row.value("kind").toString(), "RFID");
    EXPECT_EQ(row.value("marker").toString(), "Stop");
    EXPECT_EQ(row.value("source").toString(), "DELETED");
    // A DELETED source adds the character the test looks for to both the displayed time and the
    // worker name.
    EXPECT_TRUE(row.value("display_date_time").toString().contains(QChar(0x0336)));
    EXPECT_TRUE(row.value("worker").toString().contains(QChar(0x0336)));
}

// A refresh that inserts rows above the selected event keeps that event
// selected; a vanished event leaves no row selected.
TEST_F(EventTable, SelectionFollowsTheEventAcrossRefreshes) {
    // The newest event comes first, so row 1 holds event 4.
    refresh_event_rows(w.globals, {event(5, "Jan Kowalski", "2025-03-05T08:00:00Z"),
                                   event(4, "Jan Kowalski", "2025-03-04T08:00:00Z")});
    ev().set_selected_event_row(1);  // event 4
    // Event 7 arrives on top and pushes event 4 to row 2. The selection follows the event id, not
    // the row number.
    refresh_event_rows(w.globals, {event(7, "Jan Kowalski", "2025-03-07T08:00:00Z"),
                                   event(5, "Jan Kowalski", "2025-03-05T08:00:00Z"),
                                   event(4, "Jan Kowalski", "2025-03-04T08:00:00Z")});
    EXPECT_EQ(id_at(ev().selected_event_row()), "4");
    // No row holds event 4 any more, so the selection becomes -1 instead of staying on row 1.
    refresh_event_rows(w.globals, {event(7, "Jan Kowalski", "2025-03-07T08:00:00Z"),
                                   event(5, "Jan Kowalski", "2025-03-05T08:00:00Z")});
    EXPECT_EQ(ev().selected_event_row(), -1);
}

// A selection request for an id that is not listed waits in event_rows_text_b. The next refresh
// that lists the id selects its row and clears the waiting text. An id that is already listed is
// selected at once.
TEST_F(EventTable, EventFromAReportRowIsSelectedWhenListed) {
    GlobalsDbSink sink(&w.globals);
    refresh_event_rows(w.globals, {event(5, "Jan Kowalski", "2025-03-05T08:00:00Z")});
    sink.event_selection_reply("9");  // not listed yet: waits
    EXPECT_EQ(ev().event_rows_text_b(), "9");
    refresh_event_rows(w.globals, {event(9, "Jan Kowalski", "2025-03-09T08:00:00Z"),
                                   event(5, "Jan Kowalski", "2025-03-05T08:00:00Z")});
    EXPECT_EQ(ev().selected_event_row(), 0);
    EXPECT_EQ(ev().event_rows_text_b(), "");
    sink.event_selection_reply("5");
    EXPECT_EQ(ev().selected_event_row(), 1);
}

// Worker records arrive as Anna then Jan, yet the ids come out as 1, 2. The ids follow the order
// of the names, not the order of the records.
TEST_F(EventTable, ListsOfARefreshFillNamesIdsAndTable) {
    auto lists = std::make_shared<db::UiLists>();
    lists->names = {"Jan Kowalski", "Anna Nowak"};
    db::Worker jan, anna;
    jan.id = 1, jan.firstName = "Jan", jan.lastName = "Kowalski";
    anna.id = 2, anna.firstName = "Anna", anna.lastName = "Nowak";
    lists->workers = {anna, jan};
    lists->events = std::make_shared<const std::vector<db::Event>>(
        std::vector<db::Event>{event(2, "Jan Kowalski", "2025-03-02T08:00:00Z")});
    apply_event_lists(w.globals, *lists);
    EXPECT_EQ(rep().worker_ids()->rows(), (QList<int>{1, 2}));
    EXPECT_EQ(ev().selected_workers()->rows(), (QList<int>{1, 0}));  // same length, kept
    EXPECT_EQ(id_at(0), "2");
}

// apply_worker_list tracks the selection by worker id across renames, reorders, additions and
// deletions. With it, the count, the summary text and the report worker name are recomputed.
TEST_F(Sink, WorkerListKeepsTheSelectionByWorker) {
    auto* names = ev().worker_names();
    // A first list with nothing chosen gives one zero flag per name and a count of 0.
    apply_worker_list(w.globals, {"Anna Nowak", "Jan Kowalski", "Ola"}, {4, 9, 11});
    EXPECT_EQ(ev().selected_workers()->rows(), (QList<int>{0, 0, 0}));
    EXPECT_EQ(ev().selected_worker_count(), 0);

    ev().selected_workers()->replace({0, 1, 0});
    ev().set_selected_worker_count(1);
    ev().set_selection_text(QStringLiteral("Jan Kowalski"));
    rep().set_report_worker_name(QStringLiteral("Jan Kowalski"));
    // The spy counts replaced signals on the flag model. An identical list of names and ids must
    // leave the model without a replace.
    QSignalSpy replaced(ev().selected_workers(), &globals::IntListModel::replaced);
    apply_worker_list(w.globals, {"Anna Nowak", "Jan Kowalski", "Ola"}, {4, 9, 11});
    EXPECT_EQ(replaced.count(), 0);  // nothing moved: untouched

    // Jan renamed to Adam Kowalski sorts first: the flag moves with him.
    apply_worker_list(w.globals, {"Adam Kowalski", "Anna Nowak", "Ola"}, {9, 4, 11});
    EXPECT_EQ(names->rows(), (QStringList{"Adam Kowalski", "Anna Nowak", "Ola"}));
    EXPECT_EQ(rep().worker_ids()->rows(), (QList<int>{9, 4, 11}));
    EXPECT_EQ(ev().selected_workers()->rows(), (QList<int>{1, 0, 0}));
    EXPECT_EQ(ev().selected_worker_count(), 1);
    EXPECT_EQ(ev().selection_text(), "Adam Kowalski");
    EXPECT_EQ(rep().report_worker_name(), "Adam Kowalski");

    // Workers added or deleted around him: he stays chosen, by his id; a
    // namesake who comes in is not.
    apply_worker_list(w.globals, {"Adam Kowalski", "Adam Kowalski", "Anna Nowak"}, {3, 9, 4});
    EXPECT_EQ(ev().selected_workers()->rows(), (QList<int>{0, 1, 0}));
    EXPECT_EQ(ev().selected_worker_count(), 1);
    EXPECT_EQ(ev().selection_text(), "Adam Kowalski");
    apply_worker_list(w.globals, {"Adam Kowalski", "Anna Nowak", "Ola"}, {9, 4, 11});
    EXPECT_EQ(ev().selected_workers()->rows(), (QList<int>{1, 0, 0}));

    // With two chosen, deleting one leaves the other; deleting him too
    // leaves nobody chosen, with no summary.
    ev().selected_workers()->replace({1, 0, 1});
    // The count is set by hand to match the two flags. After one of them is deleted, the summary
    // becomes the remaining worker's name.
    ev().set_selected_worker_count(2);
    apply_worker_list(w.globals, {"Adam Kowalski", "Anna Nowak"}, {9, 4});
    EXPECT_EQ(ev().selected_workers()->rows(), (QList<int>{1, 0}));
    EXPECT_EQ(ev().selected_worker_count(), 1);
    EXPECT_EQ(ev().selection_text(), "Adam Kowalski");
    // Deleting id 9 as well leaves nobody chosen. The summary and the report worker name both
    // become empty.
    apply_worker_list(w.globals, {"Anna Nowak"}, {4});
    EXPECT_EQ(ev().selected_workers()->rows(), (QList<int>{0}));
    EXPECT_EQ(ev().selected_worker_count(), 0);
    EXPECT_EQ(ev().selection_text(), "");
    EXPECT_EQ(rep().report_worker_name(), "");

    // No workers at all: nobody chosen, whatever the count said before.
    ev().set_selected_worker_count(1);
    ev().set_selection_text(QStringLiteral("Anna Nowak"));
    // An empty list resets the count and the text even though both were set just before.
    apply_worker_list(w.globals, {}, {});
    EXPECT_TRUE(ev().selected_workers()->rows().isEmpty());
    EXPECT_EQ(ev().selected_worker_count(), 0);
    EXPECT_EQ(ev().selection_text(), "");
}

}  // namespace
}  // namespace vurnal::handlers::testing
