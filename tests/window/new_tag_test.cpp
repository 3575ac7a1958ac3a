// The new card popup: card number checks, worker assignment, keys.
#include <QSignalSpy>
#include <QTest>

#include "window_fixture.h"

namespace {

void edit_card(QObject* popup, const QString& text) {
    popup->setProperty("card_number", text.toUpper());
}

}  // namespace

TEST_F(WindowTest, NewTagPopupValidatesAndSubmitsTheCard) {
    load();
    auto* tags = globals_->tags_state();
    QSignalSpy added(tags, &vurnal::globals::TagsState::add_tag);
    QSignalSpy done(globals_->new_tag_state(), &vurnal::globals::NewTagState::new_tag_done);

    facade_->app_window_invoke_new_tag(QStringLiteral("00a1b2c3d4"), QString());
    QObject* p = popup("new_tag_popup_id");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(text_of(p, "header"), QStringLiteral("Wykryto nowy RFID"));
    EXPECT_FALSE(prop("tick_timer_running").toBool());

    // Wrong lengths keep the popup open with the card group marked.
    for (const char* card : {"0123456789AB", "12345", ""}) {
        edit_card(p, QString::fromUtf8(card));
        QMetaObject::invokeMethod(p, "accept");
        EXPECT_TRUE(p->property("card_invalid").toBool()) << card;
    }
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
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(prop("new_tag_popup_id").toInt(), 0);
}

TEST_F(WindowTest, NewTagPopupTakesTheNewlyAddedWorker) {
    load();
    auto* workers = globals_->workers_state();
    QSignalSpy added(globals_->tags_state(), &vurnal::globals::TagsState::add_tag);
    facade_->app_window_invoke_new_tag(QStringLiteral("ABCDEF0123"), QStringLiteral("M562 (hala)"));
    QObject* p = popup("new_tag_popup_id");
    EXPECT_EQ(text_of(p, "header"), QStringLiteral("Rejestrator M562 (hala)"));

    // A worker added without asking for one changes nothing.
    workers->set_added_worker_name(QStringLiteral("Jan Nowak"));
    workers->set_added_worker_seq(workers->added_worker_seq() + 1);
    EXPECT_EQ(p->property("chosen_worker").toString(), QString());

    const int requests = workers->add_worker_seq();
    QMetaObject::invokeMethod(p, "choose", Q_ARG(QVariant, QStringLiteral("— dodaj nowego —")));
    EXPECT_EQ(workers->add_worker_seq(), requests + 1);
    workers->set_added_worker_name(QStringLiteral("Anna Kowalska"));
    workers->set_added_worker_seq(workers->added_worker_seq() + 1);
    EXPECT_EQ(p->property("chosen_worker").toString(), QStringLiteral("Anna Kowalska"));
    EXPECT_TRUE(p->property("assign_to_worker").toBool());

    QMetaObject::invokeMethod(p, "accept");
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(1).toString(), QStringLiteral("Anna Kowalska"));
}

TEST_F(WindowTest, NewTagPopupEscapeCancels) {
    load();
    QSignalSpy added(globals_->tags_state(), &vurnal::globals::TagsState::add_tag);
    QSignalSpy done(globals_->new_tag_state(), &vurnal::globals::NewTagState::new_tag_done);
    facade_->app_window_invoke_new_tag(QStringLiteral("ABCDEF0123"), QString());
    settle();
    QTest::keyClick(window_, Qt::Key_Escape);
    settle();
    EXPECT_EQ(added.count(), 0);
    EXPECT_EQ(done.count(), 1);
    EXPECT_EQ(prop("new_tag_popup_id").toInt(), 0);
}
