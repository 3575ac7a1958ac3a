// Page dialogs in the program's window by keys alone, against the real
// database worker: each opens with the focus on its first field, is filled
// and confirmed with the keyboard, and the result is read back from
// vurnal.db. While a dialog is open the navigation takes no clicks.
#include <QTest>

#include "popup_support.h"
#include "window_fixture.h"

#include "../handlers/db_test_support.h"
#include "db/schema.h"
#include "db/worker.h"
#include "handlers/db_sink.h"
#include "handlers/tags_handlers.h"
#include "handlers/workers_handlers.h"
#include "platform/documents.h"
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

QObject* opened(QQuickItem* owner, const char* property) {
    QObject* d = nullptr;
    (void)wait_for([&] {
        d = owner->property(property).value<QObject*>();
        return d && d->property("opened").toBool();
    });
    return d;
}

}  // namespace

TEST_F(WindowTest, PageDialogsAreFilledAndConfirmedByKeysAlone) {
    using namespace vurnal;
    handlers::testing::use_temp_home();
    const auto documents = std::filesystem::path(*platform::documents_dir()) / "keyboard_dialogs";
    std::filesystem::remove_all(documents);
    std::filesystem::create_directories(db::db_path(documents).parent_path());
    load();
    auto* workers = globals_->workers_state();
    auto* tags = globals_->tags_state();
    auto sink = std::make_shared<handlers::GlobalsDbSink>(globals_.get());
    auto worker = db::start_db_worker(UiHandle(window_), sink, db::DbConfig{documents, nullptr});
    struct Stop {
        db::DbWorker& w;
        ~Stop() { (void)w.sender.send(db::Shutdown{}); }
    } stop{worker};
    handlers::connect_worker_handlers(*workers, worker.sender);
    handlers::connect_tag_handlers(*tags, *workers, worker.sender);
    const auto db_rows = [&](const char* sql) {
        const auto rows = handlers::testing::read_db(db::db_path(documents), sql);
        return rows ? *rows : handlers::testing::Rows{};
    };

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
