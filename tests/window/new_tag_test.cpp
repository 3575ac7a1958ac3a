// The new card popup: card number checks, worker assignment, keys.
#include <QSignalSpy>
#include <QTest>

#include "popup_support.h"
#include "window_fixture.h"

#include "../handlers/db_test_support.h"
#include "db/schema.h"
#include "db/worker.h"
#include "handlers/new_tag_handlers.h"
#include "handlers/tags_handlers.h"
#include "panel_states.h"
#include "handlers/workers_handlers.h"
#include "platform/documents.h"
#include "tags_workers_state.h"

#include <filesystem>
#include <functional>

namespace {

void edit_card(QObject* popup, const QString& text) {
    popup->setProperty("card_number", text.toUpper());
}

void type(QWindow* window, const char* text) {
    for (const char* c = text; *c; ++c) QTest::keyClick(window, *c);
}

}  // namespace

TEST_F(WindowTest, NewTagPopupValidatesAndSubmitsTheCard) {
    load();
    QSignalSpy added(globals_->new_tag_state(), &vurnal::globals::NewTagState::add_tag);
    QSignalSpy done(globals_->new_tag_state(), &vurnal::globals::NewTagState::new_tag_done);

    facade_->app_window_invoke_new_tag(QStringLiteral("00a1b2c3d4"), QString());
    QObject* p = popup("new_tag_popup_id");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(text_of(p, "header"), QStringLiteral("Wykryto nowy RFID"));
    EXPECT_FALSE(prop("tick_timer_running").toBool());

    // What the card handler would drop keeps the popup open with the card
    // group marked: wrong lengths, other characters than 0-9 A-F, only zeros.
    for (const char* card : {"0123456789AB", "12345", "", "00A1B2C3DG", "00A1 2C3D4", "0000000000", "ĄĘÓŁŻŹĆŃŚ1"}) {
        edit_card(p, QString::fromUtf8(card));
        QMetaObject::invokeMethod(p, "accept");
        EXPECT_TRUE(p->property("card_invalid").toBool()) << card;
        EXPECT_NE(prop("new_tag_popup_id").toInt(), 0) << card;
    }
    EXPECT_EQ(added.count(), 0);

    // The field takes what is typed and shows it upper-cased at once; a
    // letter put in before the end lands where the cursor was.
    QQuickItem* field = popup_support::find(p, "card_field");
    ASSERT_NE(field, nullptr);
    edit_card(p, QString());
    QMetaObject::invokeMethod(field, "focus_input");
    type(window_, "00a1b2c34");
    QTest::keyClick(window_, Qt::Key_Left);
    type(window_, "cd");
    EXPECT_EQ(popup_support::text(p, "card_field"), QStringLiteral("00A1B2C3CD4"));
    EXPECT_EQ(p->property("card_number").toString(), QStringLiteral("00A1B2C3CD4"));
    QTest::keyClick(window_, Qt::Key_Backspace);
    EXPECT_EQ(popup_support::text(p, "card_field"), QStringLiteral("00A1B2C3C4"));
    // Not a card yet: the check on confirming still applies.
    QTest::keyClick(window_, Qt::Key_Backspace);
    QTest::keyClick(window_, Qt::Key_Return);
    EXPECT_TRUE(p->property("card_invalid").toBool());
    EXPECT_EQ(added.count(), 0);

    // Assigning without a chosen worker marks the worker group.
    edit_card(p, QStringLiteral("00a1b2c3d4"));
    p->setProperty("assign_to_worker", true);
    QMetaObject::invokeMethod(p, "accept");
    EXPECT_FALSE(p->property("card_invalid").toBool());
    EXPECT_TRUE(p->property("worker_missing").toBool());
    p->setProperty("assign_to_worker", false);
    EXPECT_FALSE(p->property("worker_missing").toBool());

    // Return submits the upper-cased card without a worker.
    QTest::keyClick(window_, Qt::Key_Return);
    settle();
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(0).toString(), QStringLiteral("00A1B2C3D4"));
    EXPECT_EQ(added.at(0).at(1).toString(), QString());
    EXPECT_EQ(added.at(0).at(2).toInt(), 0);
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(prop("new_tag_popup_id").toInt(), 0);
}

// The worker list as the program builds it, from the real database worker:
// "— dodaj nowego —" picked in it opens the workers page's add dialog, and the
// worker added there becomes the card's worker.
TEST_F(WindowTest, NewTagPopupAddsAWorkerThroughItsList) {
    using namespace vurnal;
    handlers::testing::use_temp_home();
    const auto documents = std::filesystem::path(*platform::documents_dir()) / "new_tag_popup";
    std::filesystem::remove_all(documents);
    std::filesystem::create_directories(db::db_path(documents).parent_path());
    load();
    auto* workers = globals_->workers_state();
    auto* tags = globals_->tags_state();
    auto sink = std::make_shared<handlers::GlobalsDbSink>(globals_.get());
    auto worker = db::start_db_worker(UiHandle(window_), sink, db::DbConfig{documents, nullptr});
    // The handlers keep senders of their own: the worker is told to stop.
    struct Stop {
        db::DbWorker& w;
        ~Stop() { (void)w.sender.send(db::Shutdown{}); }
    } stop{worker};
    handlers::connect_worker_handlers(*workers, worker.sender);
    handlers::connect_tag_handlers(*tags, *workers, worker.sender);
    handlers::connect_new_tag_handlers(*globals_->new_tag_state(), worker.sender);
    const auto wait_for = [](const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) QTest::qWait(5);
        return done();
    };
    ASSERT_FALSE(worker.sender.send(db::AddWorker{"Jan", "Nowak", "", ""}));
    ASSERT_TRUE(wait_for([&] { return tags->worker_choices()->count() == 3; }));
    EXPECT_EQ(tags->worker_choices()->rows(),
              (QStringList{"— wybierz pracownika —", "— dodaj nowego —", "Jan Nowak"}));

    facade_->app_window_invoke_new_tag(QStringLiteral("ABCDEF0123"), QStringLiteral("M562 (hala)"));
    QObject* p = popup("new_tag_popup_id");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(text_of(p, "header"), QStringLiteral("Rejestrator M562 (hala)"));
    const std::function<QQuickItem*(QQuickItem*)> find_box = [&](QQuickItem* from) -> QQuickItem* {
        if (!from || from->objectName() == QStringLiteral("worker_box")) return from;
        for (QQuickItem* child : from->childItems())
            if (QQuickItem* found = find_box(child)) return found;
        return nullptr;
    };
    auto* box = find_box(qobject_cast<QQuickItem*>(p->property("contentItem").value<QObject*>()));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->property("current_value").toString(), QStringLiteral("— wybierz pracownika —"));
    p->setProperty("assign_to_worker", true);

    // A worker added without asking for one changes nothing.
    workers->set_added_worker_name(QStringLiteral("Ktoś Inny"));
    workers->set_added_worker_seq(workers->added_worker_seq() + 1);
    EXPECT_EQ(p->property("chosen_worker").toString(), QString());

    // The user picks the second entry of the list.
    const int requests = workers->add_worker_seq();
    QMetaObject::invokeMethod(box, "pick", Q_ARG(QVariant, 1));
    EXPECT_EQ(workers->add_worker_seq(), requests + 1);
    EXPECT_EQ(box->property("current_value").toString(), QStringLiteral("— wybierz pracownika —"));
    QObject* dialog = item(QStringLiteral("workers_page"))->property("add_worker_dialog").value<QObject*>();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(wait_for([&] { return dialog->property("opened").toBool(); }));

    // The add dialog adds the worker; the popup takes it from the refreshed list.
    const auto field = [&](const char* row) {
        QObject* r = dialog->property(row).value<QObject*>();
        return r ? r->property("field").value<QObject*>() : nullptr;
    };
    ASSERT_NE(field("first_name_row"), nullptr);
    ASSERT_NE(field("last_name_row"), nullptr);
    field("first_name_row")->setProperty("text", QStringLiteral("Anna"));
    field("last_name_row")->setProperty("text", QStringLiteral("Kowalska"));
    QMetaObject::invokeMethod(dialog, "confirm");
    ASSERT_TRUE(wait_for([&] { return p->property("chosen_worker").toString() == "Anna Kowalska"; }));
    EXPECT_EQ(box->property("current_value").toString(), QStringLiteral("Anna Kowalska"));
    EXPECT_EQ(tags->worker_choices()->count(), 4);

    QMetaObject::invokeMethod(p, "accept");
    EXPECT_EQ(prop("new_tag_popup_id").toInt(), 0);
    const auto card_of = [&] {
        for (const auto& r : tags->all_tag_rows()->rows())
            if (r.value(0).toString() == "ABCDEF0123") return r.value(1).toString();
        return QString();
    };
    EXPECT_TRUE(wait_for([&] { return card_of() == "Anna Kowalska"; }));
}

// Escape dismisses the card; where a language file leaves no "Anuluj" it
// adds the card like Return.
TEST_F(WindowTest, NewTagPopupEscapeCancelsOrWithoutCancelAdds) {
    load();
    QSignalSpy added(globals_->new_tag_state(), &vurnal::globals::NewTagState::add_tag);
    QSignalSpy done(globals_->new_tag_state(), &vurnal::globals::NewTagState::new_tag_done);
    for (const bool without_cancel : {false, true}) {
        if (without_cancel) globals_->ui_texts()->setProperty("btn_cancel", QString());
        facade_->app_window_invoke_new_tag(QStringLiteral("ABCDEF0123"), QString());
        settle();
        QObject* p = popup("new_tag_popup_id");
        EXPECT_EQ(popup_support::shown(p, "cancel_button"), !without_cancel);
        QTest::keyClick(window_, Qt::Key_Escape);
        settle();
        EXPECT_EQ(added.count(), without_cancel ? 1 : 0);
        EXPECT_EQ(done.count(), without_cancel ? 2 : 1);
        EXPECT_EQ(prop("new_tag_popup_id").toInt(), 0);
    }
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(0).toString(), QStringLiteral("ABCDEF0123"));
}
