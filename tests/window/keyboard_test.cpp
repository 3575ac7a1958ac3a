// Page dialogs in the program's window by keys alone, against the real
// database worker: each opens with the focus on its first control, is filled
// and confirmed with the keyboard, and the result is read back from
// vurnal.db. While a dialog is open the navigation takes no
// clicks.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "popup_support.h"
#include "window_fixture.h"

#include "../handlers/db_test_support.h"
#include "app_paths.h"
#include "db/schema.h"
#include "db/worker.h"
#include "device_info_model.h"
#include "device_state.h"
#include "handlers/db_command_port.h"
#include "handlers/db_sink.h"
#include "handlers/device_workers.h"
#include "handlers/events_handlers.h"
#include "handlers/report_handlers.h"
#include "handlers/tags_handlers.h"
#include "handlers/workers_handlers.h"
#include "platform/documents.h"
#include "settings/settings.h"
#include "tags_workers_state.h"

#include <filesystem>
#include <functional>
#include <string>

namespace {

bool wait_for(const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) QTest::qWait(5);
    return done();
}

// Whether the window's keyboard focus lies in `item` (or in one of its
// children).
bool focus_in(QQuickWindow* window, QObject* item) {
    for (QQuickItem* i = window->activeFocusItem(); i; i = i->parentItem())
        if (i == item) return true;
    return false;
}

// Plain Latin text typed key by key into the window.
void type_keys(QQuickWindow* window, const char* text) {
    for (const char* c = text; *c; ++c) QTest::keyClick(window, *c);
}

// Tab until the focus lies in `target`; false when it never gets there.
bool tab_to(QQuickWindow* window, QObject* target) {
    for (int i = 0; i < 20 && !focus_in(window, target); ++i) QTest::keyClick(window, Qt::Key_Tab);
    return focus_in(window, target);
}

QObject* opened(QQuickItem* owner, const char* property) {
    QObject* d = nullptr;
    (void)wait_for([&] {
        d = owner->property(property).value<QObject*>();
        return d && d->property("opened").toBool();
    });
    return d;
}

}  // namespace

// The window with the real database worker and the page handlers connected
// as start-up connects them.
class KeyboardWindow : public WindowTest {
protected:
    void SetUp() override {
        using namespace vurnal;
        handlers::testing::use_temp_home();
        documents = std::filesystem::path(*platform::documents_dir()) / "keyboard_dialogs";
        std::filesystem::remove_all(documents);
        std::filesystem::create_directories(db::db_path(documents).parent_path());
        load();
        sink = std::make_shared<handlers::GlobalsDbSink>(globals_.get());
        worker = db::start_db_worker(UiHandle(window_), sink, db::DbConfig{documents, nullptr});
        handlers::connect_worker_handlers(*globals_->workers_state(), worker.sender);
        handlers::connect_tag_handlers(*globals_->tags_state(), *globals_->workers_state(), worker.sender);
        handlers::connect_events_handlers(*globals_, worker.sender);
        handlers::connect_report_handlers(*globals_, worker.sender);
    }
    void TearDown() override {
        devices.reset();
        (void)worker.sender.send(vurnal::db::Shutdown{});
        if (worker.thread.joinable()) worker.thread.join();
        WindowTest::TearDown();
    }

    void send(vurnal::db::DbCommand command) { ASSERT_FALSE(worker.sender.send(std::move(command))); }
    vurnal::handlers::testing::Rows db_rows(const char* sql) const {
        const auto rows = vurnal::handlers::testing::read_db(vurnal::db::db_path(documents), sql);
        return rows ? *rows : vurnal::handlers::testing::Rows{};
    }
    // Anna Nowak with the card 00A1B2C3D4, as the pages list her.
    void store_a_worker_with_a_card() {
        send(vurnal::db::AddWorker{"Anna", "Nowak", "", ""});
        send(vurnal::db::AddTag{std::string("Anna Nowak"), "00A1B2C3D4", std::nullopt});
        ASSERT_TRUE(wait_for([&] {
            return db_rows("SELECT token FROM cards").size() == 1 &&
                   globals_->events_state()->worker_names()->count() == 1;
        }));
    }
    // Opens a page by its navigation button; the page item.
    QQuickItem* show_page(const char* nav, const char* page) {
        click(item(QString::fromLatin1(nav)));
        settle();
        return item(QString::fromLatin1(page));
    }
    // Clicks the page's button and waits for the dialog the page keeps in
    // `property`; null when it does not open.
    QObject* open_dialog(QQuickItem* page, const char* button, const char* property) {
        if (!page) return nullptr;
        click(popup_support::find_in(page, QString::fromLatin1(button)));
        return opened(page, property);
    }

    std::filesystem::path documents;
    std::shared_ptr<vurnal::handlers::GlobalsDbSink> sink;
    vurnal::db::DbWorker worker;
    std::unique_ptr<vurnal::handlers::DeviceWiring> devices;
};

TEST_F(KeyboardWindow, WorkerAndTagDialogsAreFilledAndConfirmedByKeysAlone) {
    using namespace vurnal;
    auto* workers = globals_->workers_state();
    auto* tags = globals_->tags_state();

    // Workers page: "Dodaj" opens the add dialog with the focus in its first
    // field; the navigation takes no click while it is open.
    QQuickItem* workers_page = item(QStringLiteral("workers_page"));
    ASSERT_NE(workers_page, nullptr);
    click(popup_support::find_in(workers_page, QStringLiteral("add_button")));
    QObject* add = opened(workers_page, "add_worker_dialog");
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(focus_in(window_, add->property("first_name_row").value<QObject*>()));
    click(item(QStringLiteral("nav_tags")));
    EXPECT_EQ(prop("current_page").toInt(), 0);
    EXPECT_TRUE(add->property("opened").toBool());

    type_keys(window_, "Anna");
    QTest::keyClick(window_, Qt::Key_Tab);
    EXPECT_TRUE(focus_in(window_, add->property("last_name_row").value<QObject*>()));
    type_keys(window_, "Nowak");
    QTest::keyClick(window_, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return db_rows("SELECT first_name, last_name FROM workers").size() == 1; }));
    EXPECT_EQ(db_rows("SELECT first_name, last_name FROM workers"),
              (handlers::testing::Rows{{"Anna", "Nowak"}}));
    EXPECT_EQ(workers_page->property("add_worker_dialog").value<QObject*>(), nullptr);

    // Tags page: the assign dialog opens on its worker choice (the card field
    // only shows the card); Down steps past "— dodaj nowego —" to the worker
    // and Return assigns.
    ASSERT_FALSE(worker.sender.send(db::AddTag{std::nullopt, "00A1B2C3D4", std::nullopt}));
    ASSERT_TRUE(wait_for([&] { return tags->all_tag_rows()->rows().size() == 1 && tags->worker_choices()->count() == 3; }));
    click(item(QStringLiteral("nav_tags")));
    ASSERT_EQ(prop("current_page").toInt(), 1);
    QQuickItem* tags_page = item(QStringLiteral("tags_page"));
    tags->set_selected_tag_row(0);
    settle();
    click(popup_support::find_in(tags_page, QStringLiteral("assign_button")));
    QObject* assign = opened(tags_page, "assign_dialog");
    ASSERT_NE(assign, nullptr);
    EXPECT_TRUE(focus_in(window_, assign->property("worker_box").value<QObject*>()));
    const int add_requests = workers->add_worker_seq();
    QTest::keyClick(window_, Qt::Key_Down);
    EXPECT_EQ(workers->add_worker_seq(), add_requests);
    EXPECT_EQ(assign->property("selected_worker").toString(), QStringLiteral("Anna Nowak"));
    QTest::keyClick(window_, Qt::Key_Return);
    EXPECT_TRUE(wait_for([&] {
        return db_rows("SELECT c.token, w.last_name FROM cards c JOIN workers w ON w.id = c.worker_id") ==
               handlers::testing::Rows{{"00A1B2C3D4", "Nowak"}};
    }));

    // Escape cancels: the assign dialog opened again leaves the card as it is.
    click(popup_support::find_in(tags_page, QStringLiteral("assign_button")));
    assign = opened(tags_page, "assign_dialog");
    ASSERT_NE(assign, nullptr);
    QTest::keyClick(window_, Qt::Key_Up);
    QTest::keyClick(window_, Qt::Key_Escape);
    EXPECT_TRUE(wait_for([&] { return tags_page->property("assign_dialog").value<QObject*>() == nullptr ||
                                      !assign->property("opened").toBool(); }));
}

// Events page: "Dodaj zdarzenie" opens on its worker box; Down picks the
// worker (his card follows), the hour and minute are typed over the form's
// and Return stores the event.
TEST_F(KeyboardWindow, AddEventDialogIsFilledAndConfirmedByKeysAlone) {
    store_a_worker_with_a_card();
    QPointer<QObject> add = open_dialog(show_page("nav_events", "events_page"), "add_button", "add_event_dialog");
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(focus_in(window_, add->property("worker_box").value<QObject*>()));
    QTest::keyClick(window_, Qt::Key_Down);
    ASSERT_TRUE(wait_for([&] { return add->property("tag").toString() == QStringLiteral("00A1B2C3D4"); }));
    QObject* time_fields = add->property("time_fields").value<QObject*>();
    for (auto [field, text] : {std::pair{"hour_field", "07"}, std::pair{"minute_field", "05"}}) {
        ASSERT_TRUE(tab_to(window_, time_fields->property(field).value<QObject*>())) << field;
        QTest::keyClick(window_, Qt::Key_A, Qt::ControlModifier);
        type_keys(window_, text);
    }
    QTest::keyClick(window_, Qt::Key_Return);
    EXPECT_TRUE(wait_for([&] {
        return db_rows("SELECT c.token, e.event_source FROM events e JOIN cards c ON c.id = e.card_id "
                       "WHERE e.occurred_at LIKE '%T07:05:00Z'") ==
               vurnal::handlers::testing::Rows{{"00A1B2C3D4", "APP"}};
    }));
    EXPECT_TRUE(add.isNull() || !add->property("opened").toBool());
}

// Devices page: the delete question of a recorder opens on its confirm
// button (it has no field) and Return removes the recorder from vurnal.db.
TEST_F(KeyboardWindow, RecorderDeleteIsConfirmedByKeysAlone) {
    using namespace vurnal;
    devices = std::make_unique<handlers::DeviceWiring>(facade_.get(),
                                                       std::make_shared<handlers::DbCommandDevicePort>(worker.sender));
    devices->connect_handlers(facade_.get());
    const std::string mac = "A4:CF:12:0B:3E:04";
    send(db::InsertMac{572, 2, mac});
    ASSERT_TRUE(wait_for([&] { return db_rows("SELECT mac FROM devices").size() == 1; }));
    device::DeviceInfo offline;
    offline.id = mac;
    offline.usb_link_kind = 3;
    offline.model_code = 572;
    globals_->device_state()->devices()->replace_all({offline});
    QQuickItem* page = show_page("nav_devices", "devices_page");
    ASSERT_NE(page, nullptr);
    QQuickItem* delete_button = popup_support::find_in(page, QStringLiteral("delete_button"));
    ASSERT_NE(delete_button, nullptr);
    ASSERT_TRUE(delete_button->isEnabled());
    click(delete_button);
    QPointer<QObject> question = opened(page, "delete_popup");
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(focus_in(window_, question->property("confirm_button").value<QObject*>()));
    QTest::keyClick(window_, Qt::Key_Return);
    EXPECT_TRUE(wait_for([&] { return db_rows("SELECT mac FROM devices").empty(); }));
    EXPECT_TRUE(question.isNull() || !question->property("opened").toBool());
}


// Reports page: the worker selection opens on its key handler; Tab leads to
// "select all", where Space and Return each toggle the box, and on to
// "Wybierz", where Return chooses; the choice is saved in settings.json.
TEST_F(KeyboardWindow, WorkerSelectionIsChosenByKeysAloneAndSaved) {
    std::filesystem::create_directories(*vurnal::app::app_folder());
    store_a_worker_with_a_card();
    QPointer<QObject> choice =
        open_dialog(show_page("nav_reports", "reports_page"), "workers_button", "worker_select_dialog");
    ASSERT_NE(choice, nullptr);
    auto* select_all = choice->property("select_all_box").value<QQuickItem*>();
    ASSERT_NE(select_all, nullptr);
    EXPECT_TRUE(focus_in(window_, choice->property("key_scope").value<QObject*>()));
    QTest::keyClick(window_, Qt::Key_Tab);
    EXPECT_TRUE(select_all->hasActiveFocus());
    QTest::keyClick(window_, Qt::Key_Space);
    EXPECT_TRUE(select_all->property("checked").toBool());
    QTest::keyClick(window_, Qt::Key_Return);
    EXPECT_FALSE(select_all->property("checked").toBool());
    QTest::keyClick(window_, Qt::Key_Return);
    EXPECT_TRUE(select_all->property("checked").toBool());
    EXPECT_TRUE(choice->property("opened").toBool());
    ASSERT_TRUE(tab_to(window_, choice->property("confirm_button").value<QObject*>()));
    QTest::keyClick(window_, Qt::Key_Return);
    EXPECT_TRUE(choice.isNull() || !choice->property("opened").toBool());
    const auto ids = db_rows("SELECT id FROM workers");
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_TRUE(wait_for([&] {
        const auto saved = vurnal::app::load_settings().report_selected_worker_ids;
        return saved.size() == 1 && std::to_string(saved[0]) == ids[0][0];
    }));
}

// The worker choice button of the events and reports pages is reached by Tab,
// shows the focus frame, and opens the worker selection on Return, Enter or
// Space and on an assistive press; the focus comes back to it when the
// selection closes. While disabled (the events page showing system events)
// Tab passes it by.
TEST_F(KeyboardWindow, WorkerChoiceButtonOpensTheSelectionByKeys) {
    store_a_worker_with_a_card();
    struct Case {
        const char* nav;
        const char* page;
        const char* button;
        Qt::Key key;
    };
    const Case cases[] = {
        {"nav_reports", "reports_page", "workers_button", Qt::Key_Return},
        {"nav_reports", "reports_page", "workers_button", Qt::Key_Space},
        {"nav_events", "events_page", "workers_selector", Qt::Key_Enter},
        {"nav_events", "events_page", "workers_selector", Qt::Key_Return},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " key " + std::to_string(c.key));
        QQuickItem* page = show_page(c.nav, c.page);
        ASSERT_NE(page, nullptr);
        QQuickItem* button = popup_support::find_in(page, QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(tab_to(window_, button));
        auto* frame = button->property("focus_frame").value<QQuickItem*>();
        ASSERT_NE(frame, nullptr);
        auto* border = frame->property("item").value<QQuickItem*>();
        EXPECT_TRUE(border && border->isVisible() && border->width() == button->width());
        QTest::keyClick(window_, c.key);
        QPointer<QObject> choice = opened(page, "worker_select_dialog");
        ASSERT_NE(choice, nullptr);
        EXPECT_TRUE(focus_in(window_, choice->property("key_scope").value<QObject*>()));
        QTest::keyClick(window_, Qt::Key_Escape);
        ASSERT_TRUE(wait_for([&] { return choice.isNull() || !choice->property("visible").toBool(); }));
        EXPECT_TRUE(button->hasActiveFocus());
    }

    // The press an assistive tool sends opens the selection on both pages.
    for (const Case& c : {cases[0], cases[2]}) {
        SCOPED_TRACE(c.button);
        QQuickItem* page = show_page(c.nav, c.page);
        QQuickItem* button = popup_support::find_in(page, QString::fromLatin1(c.button));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
        ASSERT_TRUE(a && a->actionInterface());
        EXPECT_EQ(a->role(), QAccessible::Button);
        a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QPointer<QObject> choice = opened(page, "worker_select_dialog");
        ASSERT_NE(choice, nullptr);
        QMetaObject::invokeMethod(choice, "close");
        settle();
    }

    globals_->events_state()->set_event_filter_index(1);
    QQuickItem* page = show_page("nav_events", "events_page");
    QQuickItem* button = popup_support::find_in(page, QStringLiteral("workers_selector"));
    ASSERT_FALSE(button->isEnabled());
    EXPECT_FALSE(tab_to(window_, button));
}

// With a language file that leaves the cancel text empty, Escape confirms
// each dialog like Return, except where the confirmation deletes (Escape
// then only closes, and vurnal.db keeps the row) and in the worker
// selection, where it always cancels.
TEST_F(KeyboardWindow, EscapeWithoutACancelTextConfirmsExceptWhereTheConfirmationDeletes) {
    store_a_worker_with_a_card();
    globals_->ui_texts()->setProperty("btn_cancel", QString());
    struct Case {
        const char* name;
        const char* nav;
        const char* page;
        const char* button;
        const char* dialog;
        bool confirms;
    };
    const Case cases[] = {
        {"events from-date picker", "nav_events", "events_page", "from_button", "from_date_dialog", true},
        {"events to-date picker", "nav_events", "events_page", "to_button", "to_date_dialog", true},
        {"add event", "nav_events", "events_page", "add_button", "add_event_dialog", true},
        {"events worker selection", "nav_events", "events_page", "workers_selector", "worker_select_dialog", false},
        {"reports from-date picker", "nav_reports", "reports_page", "from_button", "from_date_dialog", true},
        {"reports worker selection", "nav_reports", "reports_page", "workers_button", "worker_select_dialog", false},
        {"add worker", "nav_workers", "workers_page", "add_button", "add_worker_dialog", true},
        {"edit worker", "nav_workers", "workers_page", "edit_button", "edit_worker_dialog", true},
        {"delete worker", "nav_workers", "workers_page", "delete_button", "delete_worker_dialog", false},
        {"delete card", "nav_tags", "tags_page", "delete_button", "delete_dialog", false},
        {"assign card", "nav_tags", "tags_page", "assign_button", "assign_dialog", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        globals_->workers_state()->set_selected_worker_row(0);
        globals_->tags_state()->set_selected_tag_row(0);
        QPointer<QObject> d = open_dialog(show_page(c.nav, c.page), c.button, c.dialog);
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->property("has_cancel").toBool());
        QSignalSpy confirmed(d, SIGNAL(confirm()));
        QSignalSpy cancelled(d, SIGNAL(cancel()));
        QTest::keyClick(window_, Qt::Key_Escape);
        EXPECT_EQ(confirmed.count(), c.confirms ? 1 : 0);
        EXPECT_EQ(cancelled.count(), c.confirms ? 0 : 1);
        // A confirm refused (an empty form) leaves the dialog open.
        if (d && d->property("opened").toBool()) QMetaObject::invokeMethod(d, "close");
        settle();
    }
    // The database serves its commands in order: once a worker added now is
    // stored, a deletion sent by an Escape above would have been done.
    send(vurnal::db::AddWorker{"Ewa", "Lis", "", ""});
    ASSERT_TRUE(wait_for([&] { return db_rows("SELECT id FROM workers").size() == 2; }));
    EXPECT_EQ(db_rows("SELECT last_name FROM workers WHERE first_name = 'Anna'"),
              (vurnal::handlers::testing::Rows{{"Nowak"}}));
    EXPECT_EQ(db_rows("SELECT token FROM cards"), (vurnal::handlers::testing::Rows{{"00A1B2C3D4"}}));
}

// Every dialog hands the keyboard back to the control that opened it as it
// closes, and a dialog opened from a popup's choice list (a new worker from
// "— dodaj nowego —" of the new card popup) takes the keyboard like any other.
TEST_F(KeyboardWindow, DialogsTakeTheFocusAndHandItBackToTheirOpener) {
    using popup_support::find;
    store_a_worker_with_a_card();
    ASSERT_TRUE(wait_for([&] { return globals_->tags_state()->worker_choices()->count() == 3; }));
    QQuickItem* workers_page = item(QStringLiteral("workers_page"));
    ASSERT_NE(workers_page, nullptr);
    QQuickItem* add_button = popup_support::find_in(workers_page, QStringLiteral("add_button"));
    click(add_button);
    QPointer<QObject> add = opened(workers_page, "add_worker_dialog");
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(focus_in(window_, add->property("first_name_row").value<QObject*>()));
    QTest::keyClick(window_, Qt::Key_Escape);
    ASSERT_TRUE(wait_for([&] { return add.isNull() || !add->property("visible").toBool(); }));
    EXPECT_TRUE(add_button->hasActiveFocus());

    facade_->app_window_invoke_new_tag(QStringLiteral("ABCDEF0123"), QString());
    settle();
    QObject* card = popup("new_tag_popup_id");
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(tab_to(window_, find(card, QStringLiteral("assign_box"))));
    QTest::keyClick(window_, Qt::Key_Space);
    QQuickItem* worker_box = find(card, QStringLiteral("worker_box"));
    ASSERT_TRUE(tab_to(window_, worker_box));
    QTest::keyClick(window_, Qt::Key_Space);
    ASSERT_TRUE(wait_for([&] { return worker_box->property("expanded").toBool(); }));
    QTest::keyClick(window_, Qt::Key_Down);
    QTest::keyClick(window_, Qt::Key_Return);
    add = opened(workers_page, "add_worker_dialog");
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(wait_for([&] { return focus_in(window_, add->property("first_name_row").value<QObject*>()); }));
    type_keys(window_, "Ewa");
    QTest::keyClick(window_, Qt::Key_Tab);
    type_keys(window_, "Lis");
    QTest::keyClick(window_, Qt::Key_Return);
    ASSERT_TRUE(wait_for([&] { return card->property("chosen_worker").toString() == QStringLiteral("Ewa Lis"); }));
    EXPECT_TRUE(worker_box->hasActiveFocus());
    EXPECT_EQ(db_rows("SELECT last_name FROM workers WHERE first_name = 'Ewa'"), (vurnal::handlers::testing::Rows{{"Lis"}}));
}

// Another window taking the keyboard for a while moves nothing in an open
// dialog: back in the program, the focus is where the user left it.
TEST_F(KeyboardWindow, AnotherWindowLeavesTheFocusInTheDialogWhereItWas) {
    QQuickItem* workers_page = item(QStringLiteral("workers_page"));
    ASSERT_NE(workers_page, nullptr);
    click(popup_support::find_in(workers_page, QStringLiteral("add_button")));
    QPointer<QObject> add = opened(workers_page, "add_worker_dialog");
    ASSERT_NE(add, nullptr);
    QTest::keyClick(window_, Qt::Key_Tab);
    QObject* last_name = add->property("last_name_row").value<QObject*>();
    ASSERT_TRUE(focus_in(window_, last_name));
    QWindow other;
    other.resize(100, 100);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::qWait(20);
    window_->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    QTest::qWait(20);
    EXPECT_TRUE(focus_in(window_, last_name));
}
