// The tags page against the real database worker, driven as a user would:
// a row selected, the page's buttons, the worker choice, Return, Escape and
// Delete in the dialogs. Every step is checked in vurnal.db.
#include "../handlers/db_test_support.h"
#include "../handlers/page_window_support.h"
#include "../handlers/test_support.h"
#include "app_paths.h"
#include "db/schema.h"
#include "db/worker.h"
#include "events_state.h"
#include "handlers/db_sink.h"
#include "handlers/tags_handlers.h"
#include "handlers/workers_handlers.h"
#include "platform/documents.h"
#include "tags_workers_state.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <filesystem>
#include <memory>

Q_IMPORT_QML_PLUGIN(Vurnal_GlobalsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_WorkersPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_TagsPlugin)

namespace vurnal::handlers {
namespace {

using globals::TagsState;
using globals::WorkersState;
using testing::Rows;
using testing::wait_until;

// Both pages in one place with the workers page hidden, as the window holds them.
constexpr const char* kPagesQml = R"(
import QtQuick
import Vurnal.Workers
import Vurnal.Tags
Window {
    width: 1280
    height: 800
    property alias page: page
    property alias workers_page: workers_page
    Item {
        x: 235
        y: 20
        width: 1045
        height: 780
        WorkersPage { id: workers_page; anchors.fill: parent; visible: false;
                      main_window_width: 1280; main_window_height: 800 }
        TagsPage { id: page; anchors.fill: parent; main_window_width: 1280; main_window_height: 800 }
    }
}
)";

class TagsEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testing::ensure_app();
        testing::use_temp_home();
    }

    TagsEndToEnd() {
        // Each test its own database: the tests may run side by side.
        documents = testing::test_documents("tags_");
        sink->set_device_model(w.model);
        worker = db::start_db_worker(UiHandle(&w.root), sink, db::DbConfig{documents, clock});
        connect_worker_handlers(workers(), worker.sender);
        connect_tag_handlers(tags(), workers(), worker.sender);
    }

    ~TagsEndToEnd() override { testing::close_page_and_worker(window, worker); }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(testing::show_page_window(engine, kPagesQml, "qrc:/tags_e2e/Main.qml", window, page));
        workers_page = window->property("workers_page").value<QQuickItem*>();
        ASSERT_TRUE(page && workers_page);
    }

    TagsState& tags() { return *w.globals.tags_state(); }
    WorkersState& workers() { return *w.globals.workers_state(); }
    std::filesystem::path file() const { return db::db_path(documents); }

    // Every row as texts; waits for the worker's write lock like the program's connections.
    Rows query(const char* sql) const { return testing::read_db(file(), sql).value_or(Rows{}); }
    // The cards as (token, worker's first name or "-"), by token.
    Rows cards() const {
        return query("SELECT c.token, IFNULL(w.first_name || ' ' || w.position, '-') FROM cards c "
                     "LEFT JOIN workers w ON c.worker_id = w.id ORDER BY c.token");
    }
    std::string event_count() const {
        const Rows r = query("SELECT COUNT(*) FROM events");
        return r.empty() ? std::string("<unreadable>") : r.front().front();
    }
    void exec(const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    void add_worker(const char* first, const char* last, const char* position = "") {
        const int before = workers().all_worker_rows()->count();
        Q_EMIT workers().add_worker(QString::fromUtf8(first), QString::fromUtf8(last), QString::fromUtf8(position), {});
        ASSERT_TRUE(wait_until([&] { return workers().all_worker_rows()->count() == before + 1; }));
    }
    void add_card(const char* token, const char* worker = "") {
        const int before = tags().all_tag_rows()->count();
        Q_EMIT tags().add_tag(QString::fromUtf8(token), QString::fromUtf8(worker));
        ASSERT_TRUE(wait_until([&] { return tags().all_tag_rows()->count() == before + 1; }));
    }
    void add_event(const char* token, const char* at) {
        const std::string before = event_count();
        ASSERT_FALSE(worker.sender.send(db::RegisterEvents{0, {{at, "Start", "RFID", token}}, "dev"}));
        ASSERT_TRUE(wait_until([&] { return event_count() != before; }));
        ASSERT_TRUE(wait_until([&] { return row_of(token) >= 0 && row_value(token, "has_events").toBool(); }));
    }

    int row_of(const char* token) {
        const auto at = TagsState::tag_row_fields().indexOf("token");
        const auto& rows = tags().tag_rows()->rows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i].value(at).toString() == QLatin1String(token)) return i;
        return -1;
    }
    QVariant row_value(const char* token, const char* field) {
        const int r = row_of(token);
        return r < 0 ? QVariant() : tags().tag_rows()->rows().at(r).value(TagsState::tag_row_fields().indexOf(field));
    }
    void select(const char* token) {
        ASSERT_GE(row_of(token), 0) << token;
        tags().set_selected_tag_row(row_of(token));
    }

    QQuickItem* child(QObject* from, const char* name) {
        return from ? qobject_cast<QQuickItem*>(from->property(name).value<QObject*>()) : nullptr;
    }
    void click(QQuickItem* target) {
        ASSERT_TRUE(target);
        ASSERT_TRUE(target->isEnabled());
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    void key(Qt::Key k) { QTest::keyClick(window.get(), k); }
    void type(const QString& text) { testing::type_text(window.get(), text); }

    // The open dialog of the page (or the workers page) held in `property`.
    QObject* dialog(QQuickItem* owner, const char* property) {
        QObject* d = nullptr;
        wait_until([&] {
            d = owner->property(property).value<QObject*>();
            return d && d->property("opened").toBool();
        });
        return d && d->property("opened").toBool() ? d : nullptr;
    }
    bool closed(QQuickItem* owner, const char* property) { return testing::dialog_closed(owner, property); }
    // Opens the assign dialog for the card and picks the worker entry `index`.
    QObject* assign(const char* token, int index) {
        select(token);
        click(child(page, "assign_button"));
        QObject* d = dialog(page, "assign_dialog");
        EXPECT_TRUE(d);
        if (!d) return nullptr;
        EXPECT_TRUE(QMetaObject::invokeMethod(child(d, "worker_box"), "pick", Q_ARG(QVariant, index)));
        return d;
    }
    int choice_of(const char* name, int nth = 0) {
        const auto& names = tags().worker_choices()->rows();
        for (int i = 2; i < names.size(); ++i)
            if (names[i] == QString::fromUtf8(name) && nth-- == 0) return i;
        return -1;
    }

    testing::Window w;
    std::filesystem::path documents;
    std::shared_ptr<TestClock> clock =
        std::make_shared<TestClock>(std::chrono::system_clock::time_point(std::chrono::seconds(1'781'000'000)));
    std::shared_ptr<GlobalsDbSink> sink = std::make_shared<GlobalsDbSink>(&w.globals);
    db::DbWorker worker;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* page = nullptr;
    QQuickItem* workers_page = nullptr;
};

TEST_F(TagsEndToEnd, AssignReassignAndUnassign) {
    add_worker("Jan", "Kowalski", "Magazyn");
    add_worker("Anna", "Nowak", "Biuro");
    add_card("00AA000001");

    // A free card goes to the chosen worker at once.
    ASSERT_TRUE(assign("00AA000001", choice_of("Jan Kowalski")));
    key(Qt::Key_Return);
    ASSERT_TRUE(closed(page, "assign_dialog"));
    ASSERT_TRUE(wait_until([&] { return cards() == Rows{{"00AA000001", "Jan Magazyn"}}; })) << cards().size();
    EXPECT_TRUE(wait_until([&] { return row_value("00AA000001", "worker").toString() == QStringLiteral("Jan Kowalski"); }));

    // To another worker it asks first: Escape leaves it, Return moves it.
    ASSERT_TRUE(assign("00AA000001", choice_of("Anna Nowak")));
    key(Qt::Key_Return);
    QObject* ask = dialog(page, "reassign_dialog");
    ASSERT_TRUE(ask);
    EXPECT_EQ(child(ask, "question")->property("text").toString(),
              QStringLiteral("Czy przypisać znacznik 00AA000001 do Anna Nowak?"));
    key(Qt::Key_Escape);
    ASSERT_TRUE(closed(page, "reassign_dialog"));
    EXPECT_EQ(cards(), (Rows{{"00AA000001", "Jan Magazyn"}}));

    ASSERT_TRUE(assign("00AA000001", choice_of("Anna Nowak")));
    click(child(page->property("assign_dialog").value<QObject*>(), "confirm_button"));
    ask = dialog(page, "reassign_dialog");
    ASSERT_TRUE(ask);
    key(Qt::Key_Return);
    ASSERT_TRUE(wait_until([&] { return cards() == Rows{{"00AA000001", "Anna Biuro"}}; }));

    // Unassigning keeps the card's events.
    add_event("00AA000001", "2026-06-01T08:00:00Z");
    select("00AA000001");
    click(child(page, "unassign_button"));
    ASSERT_TRUE(wait_until([&] { return cards() == Rows{{"00AA000001", "-"}}; }));
    EXPECT_EQ(event_count(), "1");

    // An unassigned card with events asks before it goes to a worker.
    ASSERT_TRUE(assign("00AA000001", choice_of("Jan Kowalski")));
    key(Qt::Key_Return);
    ASSERT_TRUE(dialog(page, "reassign_dialog"));
    EXPECT_EQ(tags().reassign_tag(), QStringLiteral("00AA000001"));
    key(Qt::Key_Escape);
    EXPECT_EQ(cards(), (Rows{{"00AA000001", "-"}}));
}

TEST_F(TagsEndToEnd, DeleteFreeAssignedAndBlockedCards) {
    add_worker("Jan", "Kowalski", "Magazyn");
    add_card("00BB000001");
    add_card("00BB000002", "Jan Kowalski");
    add_card("00BB000003", "Jan Kowalski");
    add_event("00BB000003", "2026-06-01T08:00:00Z");

    // A free card without events goes at once, without a dialog.
    select("00BB000001");
    click(child(page, "delete_button"));
    ASSERT_TRUE(wait_until([&] { return row_of("00BB000001") < 0; }));
    EXPECT_EQ(cards(), (Rows{{"00BB000002", "Jan Magazyn"}, {"00BB000003", "Jan Magazyn"}}));
    EXPECT_EQ(page->property("delete_dialog").value<QObject*>(), nullptr);

    // An assigned card asks; the Delete key confirms.
    select("00BB000002");
    click(child(page, "delete_button"));
    QObject* ask = dialog(page, "delete_dialog");
    ASSERT_TRUE(ask);
    EXPECT_EQ(child(ask, "tag_line")->property("text").toString(), QStringLiteral("00BB000002"));
    key(Qt::Key_Delete);
    ASSERT_TRUE(closed(page, "delete_dialog"));
    ASSERT_TRUE(wait_until([&] { return cards() == Rows{{"00BB000003", "Jan Magazyn"}}; }));

    // A card with events: its button is disabled, and a press that reaches it
    // all the same (an assistive tool's) gets the deletion-blocked notice.
    select("00BB000003");
    QQuickItem* button = child(page, "delete_button");
    EXPECT_FALSE(button->isEnabled());
    ASSERT_TRUE(QMetaObject::invokeMethod(button, "clicked"));
    QObject* blocked = dialog(page, "delete_blocked_dialog");
    ASSERT_TRUE(blocked);
    key(Qt::Key_Escape);
    ASSERT_TRUE(closed(page, "delete_blocked_dialog"));
    EXPECT_EQ(cards(), (Rows{{"00BB000003", "Jan Magazyn"}}));
    EXPECT_EQ(event_count(), "1");
}

// The confirmation is modeless: events may arrive for the card while it is
// open. The deletion then checks again and keeps the card with its events.
TEST_F(TagsEndToEnd, EventsThatArriveWhileTheConfirmationIsOpenKeepTheCard) {
    add_worker("Jan", "Kowalski");
    add_card("00CC000001", "Jan Kowalski");
    select("00CC000001");
    click(child(page, "delete_button"));
    ASSERT_TRUE(dialog(page, "delete_dialog"));

    add_event("00CC000001", "2026-06-02T07:59:00Z");
    key(Qt::Key_Return);
    ASSERT_TRUE(closed(page, "delete_dialog"));
    ASSERT_TRUE(dialog(page, "delete_blocked_dialog"));
    EXPECT_EQ(cards(), (Rows{{"00CC000001", "Jan "}}));
    EXPECT_EQ(event_count(), "1");
}

// Events the lists leave out (here a typed marker from a recorder model that
// has none) still refer to the card; the check asks the database itself.
TEST_F(TagsEndToEnd, EventsLeftOutOfTheListsStillBlockTheDeletion) {
    add_card("00DD000001");
    exec("INSERT INTO devices (mac, model_number) VALUES ('AA:BB:CC:00:00:01', 562);"
         "INSERT INTO events (card_id, device_id, occurred_at, event_type, event_marker, event_source) VALUES "
         "((SELECT id FROM cards WHERE token = '00DD000001'), (SELECT id FROM devices), "
         "'2026-06-01T08:00:00Z', 'RFID', 'Start', 'USB');");
    add_card("00DD000002");  // a refresh: the stored event stays out of the lists
    ASSERT_FALSE(row_value("00DD000001", "has_events").toBool());
    select("00DD000001");
    click(child(page, "delete_button"));
    ASSERT_TRUE(dialog(page, "delete_blocked_dialog"));
    key(Qt::Key_Return);
    ASSERT_TRUE(closed(page, "delete_blocked_dialog"));
    EXPECT_EQ(cards(), (Rows{{"00DD000001", "-"}, {"00DD000002", "-"}}));
    EXPECT_EQ(event_count(), "1");
}

TEST_F(TagsEndToEnd, WorkerAddedFromTheAssignDialogGetsTheCard) {
    add_worker("Jan", "Kowalski");
    add_card("00EE000001");
    QObject* d = assign("00EE000001", 1);
    ASSERT_TRUE(d);
    // The add-worker dialog of the hidden workers page opens centred over the window.
    QObject* add = dialog(workers_page, "add_worker_dialog");
    ASSERT_TRUE(add);
    auto* add_item = qobject_cast<QQuickItem*>(add->property("contentItem").value<QObject*>());
    ASSERT_TRUE(add_item);
    const QPointF centre = add_item->mapToScene(QPointF(add_item->width() / 2, add_item->height() / 2));
    EXPECT_NEAR(centre.x(), 640, 1);
    EXPECT_NEAR(centre.y(), 400, 1);
    for (const auto& [row, text] : {std::pair{"first_name_row", QStringLiteral("Łucja")},
                                    std::pair{"last_name_row", QStringLiteral("Żak")}}) {
        click(child(child(add, row), "field"));
        type(text);
    }
    key(Qt::Key_Return);
    ASSERT_TRUE(closed(workers_page, "add_worker_dialog"));
    ASSERT_TRUE(wait_until([&] { return d->property("selected_worker").toString() == QStringLiteral("Łucja Żak"); }));
    click(child(d, "confirm_button"));
    ASSERT_TRUE(closed(page, "assign_dialog"));
    ASSERT_TRUE(wait_until([&] { return cards() == Rows{{"00EE000001", "Łucja "}}; })) << cards().size();
}

// Two workers share a display name: the entry the user chose gets the card.
TEST_F(TagsEndToEnd, OfTwoEqualNamesTheChosenOneGetsTheCard) {
    add_worker("Jan", "Kowalski", "Magazyn");
    add_worker("Jan", "Kowalski", "Biuro");
    add_card("00FF000001");
    add_card("00FF000002");
    ASSERT_EQ(choice_of("Jan Kowalski", 1), 3);
    for (const auto& [token, nth] : {std::pair{"00FF000001", 0}, std::pair{"00FF000002", 1}}) {
        const int entry = choice_of("Jan Kowalski", nth);
        const int id = tags().worker_choice_ids()->get(entry);
        ASSERT_TRUE(assign(token, entry));
        key(Qt::Key_Return);
        ASSERT_TRUE(closed(page, "assign_dialog"));
        const std::string sql = "SELECT worker_id FROM cards WHERE token = '" + std::string(token) + "'";
        ASSERT_TRUE(wait_until([&] { return query(sql.c_str()) == Rows{{std::to_string(id)}}; })) << token;
    }
    Rows positions = query("SELECT w.position FROM cards c JOIN workers w ON c.worker_id = w.id ORDER BY c.token");
    std::sort(positions.begin(), positions.end());
    EXPECT_EQ(positions, (Rows{{"Biuro"}, {"Magazyn"}}));
}

// Every list of worker names reads in Polish order whatever the letters'
// case: the assign dialog's choice, the worker selection of the events and
// reports pages and the add-event choice (one list), in either name order.
TEST_F(TagsEndToEnd, WorkerListsAreInPolishOrder) {
    const std::pair<const char*, const char*> added[] = {{"zbigniew", "Adamski"}, {"Łukasz", "Nowak"}, {"Adam", "Żak"},
                                                         {"adam", "Zając"},       {"Ewa", "Lis"},      {"Łucja", "Kowalska"},
                                                         {"Lucyna", "Bąk"},       {"Żaneta", "wójcik"}};
    for (const auto& [first, last] : added) add_worker(first, last);
    add_card("00AB000001");
    const QStringList first_last = {"adam Zając",     "Adam Żak",     "Ewa Lis",          "Lucyna Bąk",
                                    "Łucja Kowalska", "Łukasz Nowak", "zbigniew Adamski", "Żaneta wójcik"};
    const QStringList last_first = {"Adamski zbigniew", "Bąk Lucyna",  "Kowalska Łucja", "Lis Ewa",
                                    "Nowak Łukasz",     "wójcik Żaneta", "Zając adam",     "Żak Adam"};
    auto* events = w.globals.events_state();
    EXPECT_EQ(events->worker_names()->rows(), first_last);
    select("00AB000001");
    click(child(page, "assign_button"));
    QObject* d = dialog(page, "assign_dialog");
    ASSERT_TRUE(d);
    const QStringList shown = child(d, "worker_box")->property("model").toStringList();
    ASSERT_EQ(shown.size(), first_last.size() + 2);
    EXPECT_EQ(shown.mid(2), first_last);
    key(Qt::Key_Escape);
    ASSERT_TRUE(closed(page, "assign_dialog"));

    ASSERT_FALSE(worker.sender.send(db::SetNameOrder{1}));
    ASSERT_TRUE(wait_until([&] { return events->worker_names()->rows() == last_first; }))
        << events->worker_names()->rows().join(", ").toStdString();
    EXPECT_EQ(tags().worker_choices()->rows().mid(2), last_first);
}

}  // namespace
}  // namespace vurnal::handlers
