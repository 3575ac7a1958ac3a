// The events page against the real database worker, driven as a user would:
// clicks on the page's buttons and rows, the worker popup, the dialogs' boxes
// and fields, Return. Every step is checked in vurnal.db and in the page's rows.
// Last, a fetch from the USB recorder simulator shows its events under the
// recorder's label.
#include "app_paths.h"
#include "common/clock.h"
#include "db/schema.h"
#include "db/worker.h"
#include "../handlers/db_test_support.h"
#include "../handlers/page_window_support.h"
#include "device/timing.h"
#include "events_state.h"
#include "fakes.h"
#include "handlers/db_command_port.h"
#include "handlers/db_sink.h"
#include "handlers/device_workers.h"
#include "handlers/events_handlers.h"
#include "handlers/report_handlers.h"
#include "platform/documents.h"
#include "pty_recorder.h"
#include "settings/settings.h"
#include "../handlers/test_support.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

Q_IMPORT_QML_PLUGIN(Vurnal_GlobalsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_EventsPlugin)

namespace vurnal::handlers {
namespace {

using globals::EventsState;
using testing::item;
using testing::Rows;
using testing::wait_until;

constexpr const char* kRecorder = "A4:CF:12:0B:3E:01";

class EventsEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testing::ensure_app();
        testing::use_temp_home();
    }

    EventsEndToEnd() {
        // Each test its own HOME and database: the tests may run side by side.
        documents = testing::test_documents();
        // Today is 14 March 2025 for the month shortcuts and the add form.
        set_process_clock(clock);
        sink->set_device_model(w.model);
        worker = db::start_db_worker(UiHandle(&w.root), sink, db::DbConfig{documents, clock});
        connect_events_handlers(w.globals, worker.sender);
        connect_report_handlers(w.globals, worker.sender);
        Q_EMIT ev().events_current_month();
    }

    ~EventsEndToEnd() override {
        testing::close_page_and_worker(window, worker);
        set_process_clock(std::make_shared<SystemClock>());
    }

    void SetUp() override { 
        testing::show_page_window(engine, testing::page_qml("Vurnal.Events", "EventsPage"), "qrc:/events_e2e/Main.qml",
                                  window, page);
    }

    EventsState& ev() { return *w.globals.events_state(); }

    void send(db::DbCommand cmd) { ASSERT_FALSE(worker.sender.send(std::move(cmd))); }

    // Two workers with a card each and a recorder event of Jan's card.
    void store_workers_and_a_recorder_event() {
        send(db::AddWorker{"Anna", "Nowak", "", ""});
        send(db::AddWorker{"Jan", "Kowalski", "", ""});
        send(db::AddTag{std::string("Anna Nowak"), "00000000A1", std::nullopt});
        send(db::AddTag{std::string("Jan Kowalski"), "00000000B2", std::nullopt});
        send(db::InsertMac{563, 2, kRecorder});
        send(db::RegisterEvents{563, {{"2025-03-12T16:30:00Z", "Stop", "RFID", "00000000B2"}}, kRecorder});
        ASSERT_TRUE(wait_until([&] { return events().size() == 1 && ev().worker_names()->count() == 2; }));
    }

    void click(QQuickItem* target, std::optional<QPointF> at = std::nullopt) {
        testing::click_item(window.get(), target, at);
    }

    QObject* open(const char* button, const char* dialog) {
        return testing::open_dialog(window.get(), page, button, dialog);
    }

    bool closed(const char* dialog) { return testing::dialog_closed(page, dialog); }

    void pick(QObject* box, int index) { QMetaObject::invokeMethod(box, "pick", Q_ARG(QVariant, index)); }

    // The hour and minute typed into an event dialog.
    void type_time(QObject* dialog, const char* hour, const char* minute) {
        for (auto [field, text] : {std::pair{"hour_field", hour}, std::pair{"minute_field", minute}}) {
            QObject* f = item(dialog, {"time_fields", field});
            ASSERT_TRUE(f);
            QMetaObject::invokeMethod(f, "set_value", Q_ARG(QVariant, QString::fromLatin1(text)));
        }
    }

    // Selects workers in the worker popup by their rows and chooses.
    void choose_workers(std::initializer_list<int> rows) {
        QObject* popup = open("workers_selector", "worker_select_dialog");
        ASSERT_TRUE(popup);
        QObject* repeater = popup->property("rows").value<QObject*>();
        for (int r : rows) {
            QQuickItem* row = nullptr;
            QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, r));
            click(row);
        }
        click(item(popup, {"confirm_button"}));
        ASSERT_TRUE(closed("worker_select_dialog"));
    }

    Rows events() const {
        return testing::read_db(db::db_path(documents),
                                "SELECT id, occurred_at, event_marker, event_source, COALESCE(based_on_event_id, '') "
                                "FROM events ORDER BY id")
            .value_or(Rows{});
    }
    // One field of the stored events in id order; empty while the file cannot be read.
    std::string stored(size_t row, size_t field) const {
        const Rows rows = events();
        return row < rows.size() ? rows[row][field] : std::string();
    }

    QStringList shown(const char* field) {
        QStringList out;
        auto* rows = ev().event_rows();
        for (int r = 0; r < rows->count(); ++r) out << rows->value(r, QString::fromLatin1(field));
        return out;
    }

    int row_of(const std::string& id) { return ev().event_rows()->row_of_event(std::stoll(id)); }

    testing::Window w;
    std::filesystem::path documents;
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>(
        std::chrono::sys_days(std::chrono::year(2025) / 3 / 14) + std::chrono::hours(12));
    std::shared_ptr<GlobalsDbSink> sink = std::make_shared<GlobalsDbSink>(&w.globals);
    db::DbWorker worker;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* page = nullptr;
};

// Add, edit (a recorder event gets a correction, an entered one changes in
// place), delete and restore, each through the page and checked by SQL and in
// the rows.
TEST_F(EventsEndToEnd, AddEditDeleteAndRestoreReachTheDatabase) {
    store_workers_and_a_recorder_event();
    choose_workers({0, 1});
    ASSERT_TRUE(wait_until([&] { return ev().event_rows()->count() == 1; }));
    EXPECT_EQ(app::load_settings().report_selected_worker_ids, (std::vector<int64_t>{1, 2}));

    // Add: Anna picked (her card comes by itself), 3 March 07:05, typed into an emptied form.
    ev().set_selected_event_row(-1);
    QObject* add = open("add_button", "add_event_dialog");
    ASSERT_TRUE(add);
    pick(item(add, {"worker_box"}), 0);
    ASSERT_TRUE(wait_until([&] { return add->property("tag").toString() == "00000000A1"; }));
    pick(item(add, {"day_box"}), 2);
    type_time(add, "7", "5");
    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_TRUE(closed("add_event_dialog"));
    ASSERT_TRUE(wait_until([&] { return events().size() == 2; }));
    const Rows after_add = events();
    ASSERT_EQ(after_add.size(), 2u);
    const auto entered = after_add[1];
    EXPECT_EQ(entered[1], "2025-03-03T07:05:00Z");
    EXPECT_EQ(entered[2], "Break");
    EXPECT_EQ(entered[3], "APP");
    ASSERT_TRUE(wait_until([&] { return row_of(entered[0]) >= 0; }));
    EXPECT_EQ(shown("notes").at(row_of(entered[0])), "Dodane ręcznie");

    // Edit the recorder event: the correction says Break on the 11th; the event is kept, deleted.
    const std::string recorded = after_add[0][0];
    ev().set_selected_event_row(row_of(recorded));
    QObject* edit = open("edit_button", "edit_event_dialog");
    ASSERT_TRUE(edit);
    pick(item(edit, {"type_loader", "item"}), 0);
    pick(item(edit, {"day_box"}), 10);
    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_TRUE(closed("edit_event_dialog"));
    ASSERT_TRUE(wait_until([&] { return events().size() == 3; }));
    const Rows after_edit = events();
    ASSERT_EQ(after_edit.size(), 3u);
    EXPECT_EQ(after_edit[0], (std::vector<std::string>{recorded, "2025-03-12T16:30:00Z", "Stop", "DELETED", ""}));
    const auto correction = after_edit[2];
    EXPECT_EQ(correction, (std::vector<std::string>{correction[0], "2025-03-11T16:30:00Z", "Break", "APP", recorded}));
    ASSERT_TRUE(wait_until([&] { return row_of(correction[0]) >= 0 && row_of(recorded) >= 0; }));
    EXPECT_EQ(shown("source").at(row_of(recorded)), "DELETED");
    EXPECT_TRUE(shown("worker").at(row_of(recorded)).contains(QChar(0x0336)));

    // The deleted row offers restoring and no editing.
    ev().set_selected_event_row(row_of(recorded));
    EXPECT_EQ(item(page, {"delete_button"})->property("text").toString(), "Przywróć");
    EXPECT_FALSE(item(page, {"edit_button"})->isEnabled());

    // Edit the entered event: it changes in place.
    ev().set_selected_event_row(row_of(entered[0]));
    edit = open("edit_button", "edit_event_dialog");
    ASSERT_TRUE(edit);
    type_time(edit, "8", "15");
    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_TRUE(closed("edit_event_dialog"));
    ASSERT_TRUE(wait_until([&] { return stored(1, 1) == "2025-03-03T08:15:00Z"; }));
    EXPECT_EQ(stored(1, 0), entered[0]);
    EXPECT_EQ(events().size(), 3u);

    // Delete the correction: it goes, the recorder event is back.
    ASSERT_TRUE(wait_until([&] { return row_of(correction[0]) >= 0; }));
    ev().set_selected_event_row(row_of(correction[0]));
    click(item(page, {"delete_button"}));
    ASSERT_TRUE(wait_until([&] { return events().size() == 2; }));
    EXPECT_EQ(stored(0, 3), "USB");

    // Delete the recorder event (kept, deleted), then restore it.
    ASSERT_TRUE(wait_until([&] { return row_of(recorded) >= 0 && shown("source").at(row_of(recorded)) == "USB"; }));
    ev().set_selected_event_row(row_of(recorded));
    click(item(page, {"delete_button"}));
    ASSERT_TRUE(wait_until([&] { return stored(0, 3) == "DELETED"; }));
    ASSERT_TRUE(wait_until([&] { return shown("source").at(row_of(recorded)) == "DELETED"; }));
    ev().set_selected_event_row(row_of(recorded));
    click(item(page, {"delete_button"}));
    ASSERT_TRUE(wait_until([&] { return stored(0, 3) == "USB"; }));

    // Delete the entered event: removed for good.
    ASSERT_TRUE(wait_until([&] { return row_of(entered[0]) >= 0; }));
    ev().set_selected_event_row(row_of(entered[0]));
    click(item(page, {"delete_button"}));
    ASSERT_TRUE(wait_until([&] { return events().size() == 1; }));
    ASSERT_TRUE(wait_until([&] { return ev().event_rows()->count() == 1; }));
}

// The user opens the edit dialog for one event; beneath it the selection moves
// to another row and the table is sorted: Save corrects the event the dialog
// was opened for.
TEST_F(EventsEndToEnd, EditAfterClickingAnotherRowCorrectsTheOpenedEvent) {
    store_workers_and_a_recorder_event();
    send(db::RegisterEvents{563, {{"2025-03-13T07:00:00Z", "Start", "RFID", "00000000B2"}}, kRecorder});
    choose_workers({1});
    ASSERT_TRUE(wait_until([&] { return ev().event_rows()->count() == 2; }));
    const std::string opened = stored(0, 0), other = stored(1, 0);

    ev().set_selected_event_row(row_of(opened));
    QObject* edit = open("edit_button", "edit_event_dialog");
    ASSERT_TRUE(edit);
    // The dialog is modal: a click on the other row beneath it is swallowed.
    QQuickItem* table = item(page, {"events_table"});
    QQuickItem* rows = item(table, {"table_rows"});
    QQuickItem* other_row = nullptr;
    QMetaObject::invokeMethod(rows, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, other_row), Q_ARG(int, row_of(other)));
    ASSERT_TRUE(other_row);
    click(other_row, QPointF(20, 10));
    ASSERT_EQ(ev().selected_event_row(), row_of(opened));
    // The selection still moves beneath the dialog without a click, and the rows are sorted.
    ev().set_selected_event_row(row_of(other));
    Q_EMIT ev().sort_events(2, true);

    type_time(edit, "9", "45");
    click(item(edit, {"confirm_button"}));
    ASSERT_TRUE(closed("edit_event_dialog"));
    ASSERT_TRUE(wait_until([&] { return events().size() == 3; }));
    const Rows now = events();
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(now[0], (std::vector<std::string>{opened, "2025-03-12T16:30:00Z", "Stop", "DELETED", ""}));
    EXPECT_EQ(now[1][3], "USB");  // the clicked row's event is untouched
    EXPECT_EQ(now[2], (std::vector<std::string>{now[2][0], "2025-03-12T09:45:00Z", "Stop", "APP", opened}));
}

// A date the month does not have keeps the dialog open and stores nothing;
// the same form with a real date is stored.
TEST_F(EventsEndToEnd, ImpossibleDatesAreRefusedInTheDialog) {
    store_workers_and_a_recorder_event();
    choose_workers({0});
    ev().set_selected_event_row(-1);
    QObject* add = open("add_button", "add_event_dialog");
    ASSERT_TRUE(add);
    pick(item(add, {"worker_box"}), 0);
    ASSERT_TRUE(wait_until([&] { return add->property("tag").toString() == "00000000A1"; }));
    pick(item(add, {"month_box"}), 3);  // April
    pick(item(add, {"day_box"}), 30);   // the 31st
    type_time(add, "8", "0");
    QTest::keyClick(window.get(), Qt::Key_Return);
    QTest::qWait(200);
    EXPECT_TRUE(add->property("opened").toBool());
    EXPECT_TRUE(add->property("date_invalid").toBool());
    EXPECT_EQ(events().size(), 1u);

    pick(item(add, {"day_box"}), 29);
    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_TRUE(closed("add_event_dialog"));
    ASSERT_TRUE(wait_until([&] { return events().size() == 2; }));
    EXPECT_EQ(stored(1, 1), "2025-04-30T08:00:00Z");
}

// Two workers called Jan Kowalski, each with his own card and recorder
// event. Choosing the second lists only his event; an event added for him
// and a correction of his event are stored for him, with his card.
TEST_F(EventsEndToEnd, WorkersWhoShareANameAreToldApartById) {
    send(db::AddWorker{"Anna", "Nowak", "", ""});
    send(db::AddWorker{"Jan", "Kowalski", "Magazyn", ""});
    send(db::AddWorker{"Jan", "Kowalski", "Biuro", ""});
    send(db::AddTag{std::string("Anna Nowak"), "00000000A1", 1});
    send(db::AddTag{std::string("Jan Kowalski"), "00000000B2", 2});
    send(db::AddTag{std::string("Jan Kowalski"), "00000000C3", 3});
    send(db::InsertMac{563, 2, kRecorder});
    send(db::RegisterEvents{563,
                            {{"2025-03-12T16:30:00Z", "Stop", "RFID", "00000000B2"},
                             {"2025-03-13T07:00:00Z", "Start", "RFID", "00000000C3"}},
                            kRecorder});
    ASSERT_TRUE(wait_until([&] { return events().size() == 2 && ev().worker_names()->count() == 3; }));
    const auto stored_for = [&](const char* sql) {
        return testing::read_db(db::db_path(documents), sql).value_or(Rows{});
    };

    // The second Jan (third row of the worker popup) lists only his own event.
    choose_workers({2});
    ASSERT_TRUE(wait_until([&] { return ev().event_rows()->count() == 1; }));
    EXPECT_EQ(shown("card_token"), QStringList{"00000000C3"});

    // Add for him: his card comes by itself, the event is his.
    ev().set_selected_event_row(-1);
    QObject* add = open("add_button", "add_event_dialog");
    ASSERT_TRUE(add);
    pick(item(add, {"worker_box"}), 2);
    ASSERT_TRUE(wait_until([&] { return add->property("tag").toString() == "00000000C3"; }));
    pick(item(add, {"day_box"}), 2);
    type_time(add, "7", "5");
    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_TRUE(closed("add_event_dialog"));
    ASSERT_TRUE(wait_until([&] { return events().size() == 3; }));
    EXPECT_EQ(stored_for("SELECT e.worker_id, c.token FROM events e JOIN cards c ON c.id = e.card_id "
                         "WHERE e.event_source = 'APP'"),
              (Rows{{"3", "00000000C3"}}));

    // Correct his recorder event: the correction is his.
    const std::string recorded = stored(1, 0);
    ASSERT_TRUE(wait_until([&] { return row_of(recorded) >= 0; }));
    ev().set_selected_event_row(row_of(recorded));
    QObject* edit = open("edit_button", "edit_event_dialog");
    ASSERT_TRUE(edit);
    type_time(edit, "7", "30");
    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_TRUE(closed("edit_event_dialog"));
    ASSERT_TRUE(wait_until([&] { return events().size() == 4; }));
    EXPECT_EQ(stored_for(("SELECT e.worker_id, c.token, e.occurred_at FROM events e JOIN cards c ON c.id = e.card_id "
                          "WHERE e.based_on_event_id = " + recorded).c_str()),
              (Rows{{"3", "00000000C3", "2025-03-13T07:30:00Z"}}));
    EXPECT_EQ(stored(1, 3), "DELETED");
    EXPECT_EQ(page->property("not_saved_dialog").value<QObject*>(), nullptr);
}

// The event in the open edit dialog is deleted, or the corrected event is
// restored (its correction removed), before Save: the window says so and
// nothing is stored.
TEST_F(EventsEndToEnd, CorrectionOfAnEventChangedUnderTheDialogIsRefusedAndSaid) {
    struct Case {
        const char* name;
        bool edit_a_correction;  // else the recorder event itself
    } cases[] = {{"recorder event deleted", false}, {"correction undone, recorder event restored", true}};
    store_workers_and_a_recorder_event();
    choose_workers({0, 1});
    const std::string recorded = stored(0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string edited = recorded;
        if (c.edit_a_correction) {
            send(db::EditEvent{std::stoll(recorded), "Jan Kowalski", "00000000B2", "RFID", "2025-03-12T17:00:00Z",
                               "Stop", 2});
            ASSERT_TRUE(wait_until([&] { return events().size() == 2; }));
            edited = stored(1, 0);
        }
        ASSERT_TRUE(wait_until([&] { return row_of(edited) >= 0; }));
        ev().set_selected_event_row(row_of(edited));
        QObject* edit = open("edit_button", "edit_event_dialog");
        ASSERT_TRUE(edit);
        // Under the open dialog the selected row is deleted (a correction's
        // deletion restores its recorder event).
        Q_EMIT ev().delete_event({"", "", QString::fromStdString(edited), ""});
        ASSERT_TRUE(wait_until([&] {
            return c.edit_a_correction ? events().size() == 1 && stored(0, 3) == "USB" : stored(0, 3) == "DELETED";
        }));
        const Rows before = events();

        type_time(edit, "9", "45");
        click(item(edit, {"confirm_button"}));
        ASSERT_TRUE(closed("edit_event_dialog"));
        ASSERT_TRUE(wait_until([&] { return page->property("not_saved_dialog").value<QObject*>() != nullptr; }));
        QObject* said = page->property("not_saved_dialog").value<QObject*>();
        EXPECT_EQ(item(said, {"message"})->property("text").toString(),
                  "Zdarzenie zostało w międzyczasie usunięte lub przywrócone.\nKorekty nie zapisano.");
        EXPECT_EQ(events(), before);
        QTest::keyClick(window.get(), Qt::Key_Return);
        ASSERT_TRUE(closed("not_saved_dialog"));

        // Back to the recorder event alone, as stored at the start.
        if (stored(0, 3) == "DELETED") Q_EMIT ev().delete_event({"", "", QString::fromStdString(recorded), ""});
        ASSERT_TRUE(wait_until([&] { return events().size() == 1 && stored(0, 3) == "USB"; }));
    }
}

// The scheme, the quick ranges and the date pickers rebuild the table from
// the database's list.
TEST_F(EventsEndToEnd, SchemeRangesAndPickersShowTheStoredEvents) {
    store_workers_and_a_recorder_event();
    send(db::InsertMac{562, 2, "A4:CF:12:0B:3E:02"});
    send(db::RegisterEvents{562, {{"2025-02-20T07:00:00Z", "NA", "RFID", "00000000B2"}}, "A4:CF:12:0B:3E:02"});
    choose_workers({1});
    ASSERT_TRUE(wait_until([&] { return shown("id").size() == 1; }));  // March, typed scheme

    pick(item(page, {"scheme_box"}), 0);  // the simple scheme lists the M562 swipe of February
    EXPECT_EQ(ev().device_type_code(), 562);
    click(item(page, {"previous_month_button"}));
    ASSERT_TRUE(wait_until([&] { return shown("type_label") == QStringList{"Start/Stop"}; }));
    // A recorder without an alias is named by its MAC.
    EXPECT_EQ(shown("source_label"), QStringList{"M562W (A4:CF:12:0B:3E:02)"});

    click(item(page, {"all_button"}));
    pick(item(page, {"scheme_box"}), 1);
    ASSERT_TRUE(wait_until([&] { return shown("type_label") == QStringList{"Koniec pracy"}; }));
    EXPECT_EQ(shown("source_label"), QStringList{"M563W (A4:CF:12:0B:3E:01)"});

    // The from-date picker: 13 March, chosen with Return, leaves the Stop of the 12th out.
    QObject* picker = open("from_button", "from_date_dialog");
    ASSERT_TRUE(picker);
    QObject* body = picker->property("picker").value<QObject*>();
    pick(body->property("year_choice").value<QObject*>(), 25);
    pick(body->property("month_choice").value<QObject*>(), 2);
    QMetaObject::invokeMethod(body, "pick_day", Q_ARG(QVariant, 13));
    QTest::keyClick(window.get(), Qt::Key_Return);
    ASSERT_TRUE(closed("from_date_dialog"));
    EXPECT_EQ(ev().start_date(), (globals::CalendarDate{13, 3, 2025}));
    ASSERT_TRUE(wait_until([&] { return ev().event_rows()->count() == 0; }));
    EXPECT_EQ(item(page, {"from_button"})->property("text").toString(), "13-03-2025");
}

// Events fetched from the USB recorder simulator reach the table under the
// recorder's label.
TEST_F(EventsEndToEnd, FetchedRecorderEventsAppearWithTheRecordersLabel) {
    testing::use_short_usb_timings(device::Ms{5000});
    QObject::connect(&w.root, &testing::TestRoot::events_ready, &w.window,
                     [this] { Q_EMIT w.window.register_events(); });
    auto usb_model = std::make_shared<sim::RecorderModel>();
    usb_model->set_register(0x00, 5);
    for (uint32_t i = 0; i < 3; ++i)
        usb_model->put_event(i * 16, {0xFE, 0x1E, 0x0F, 0x08, 0x0E, 0x03, 0x19, 0x12, 0x34, 0x56, 0x78, uint8_t(i), 0,
                                      1, 0, 0});
    sim::PtyRecorder pty(usb_model);
    ASSERT_TRUE(pty.ok());
    DeviceWiring devices(&w.window, std::make_shared<DbCommandDevicePort>(worker.sender));
    sink->set_device_model(devices.model());
    auto serial = std::make_shared<sim::ListedSerialBackend>([p = pty.path()] { return std::vector<std::string>{p}; });
    devices.start_esp32_worker(serial, nullptr);
    devices.connect_handlers(&w.window);
    ASSERT_TRUE(wait_until([&] { return w.row(kRecorder).usb_connected; }, std::chrono::seconds(60)));

    // Nobody selected: the page lists the events of cards without a worker.
    Q_EMIT ev().set_full_range();
    ev().set_device_type_code(562);
    Q_EMIT w.window.fetch_events_clicked();
    ASSERT_TRUE(wait_until([&] { return ev().event_rows()->count() == 3; }, std::chrono::seconds(60)));
    for (const QString& label : shown("source_label")) EXPECT_TRUE(label.startsWith("M562W")) << label.toStdString();
    for (const QString& type : shown("type_label")) EXPECT_EQ(type, "Start/Stop");
    devices.stop();
}

}  // namespace
}  // namespace vurnal::handlers
