// The tags page in the program's real window: reached through its navigation
// entry, showing the cards the program publishes, its dialogs over the whole
// window; screenshots in light and dark under <build>/tags-shots.
#include <QDir>
#include <QImage>
#include <QTest>

#include "../window/window_fixture.h"
#include "handlers/db_sink.h"
#include "tags_workers_state.h"

namespace {

QString shot(const QString& name) {
    const QString dir = QStringLiteral(VURNAL_BUILD_DIR) + QStringLiteral("/tags-shots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name + QStringLiteral(".png");
}

class TagsWindowTest : public WindowTest {
protected:
    // Cards as the database's refresh publishes them, and the worker choices.
    void publish() {
        auto* tags = globals_->tags_state();
        QList<QVariantList> rows;
        const char* workers[] = {"Łucja Wiśniewska", "", "Paweł Kowalczyk", "Zbigniew Żak", ""};
        for (int i = 0; i < 14; ++i)
            rows.append({QStringLiteral("00A1B2C3%1").arg(i, 2, 10, QLatin1Char('0')), QString::fromUtf8(workers[i % 5]),
                         i % 4 == 0});
        tags->all_tag_rows()->replace(rows);
        tags->tag_rows()->replace(rows);
        tags->worker_choice_ids()->replace({0, 0, 1, 2});
        tags->worker_choices()->replace({QStringLiteral("— wybierz pracownika —"), QStringLiteral("— dodaj nowego —"),
                                         QStringLiteral("Łucja Wiśniewska"), QStringLiteral("Paweł Kowalczyk")});
    }

    void open_tags_page() {
        click(item(QStringLiteral("nav_tags")));
        ASSERT_TRUE(item(QStringLiteral("tags_page"))->isVisible());
    }

    QObject* opened(QQuickItem* owner, const char* property) {
        QObject* d = nullptr;
        (void)QTest::qWaitFor([&] {
            d = owner->property(property).value<QObject*>();
            return d && d->property("opened").toBool();
        });
        return d;
    }

    // The centre of a dialog's panel in the window.
    QPointF centre(QObject* dialog) {
        auto* content = qobject_cast<QQuickItem*>(dialog->property("contentItem").value<QObject*>());
        return content ? content->mapToScene(QPointF(content->width() / 2, content->height() / 2)) : QPointF();
    }
};

TEST_F(TagsWindowTest, PageAndDialogsInTheWindow) {
    for (const bool dark : {false, true}) {
        load(dark);
        publish();
        open_tags_page();
        QQuickItem* page = item(QStringLiteral("tags_page"));
        QQuickItem* workers_page = item(QStringLiteral("workers_page"));
        ASSERT_NE(workers_page, nullptr);
        auto* tags = globals_->tags_state();
        tags->set_selected_tag_row(1);
        QTest::qWait(300);  // the buttons' colour animations
        const QString suffix = dark ? QStringLiteral("_dark") : QString();
        EXPECT_TRUE(window_->grabWindow().save(shot(QStringLiteral("window_tags_page") + suffix)));

        // The assign dialog, and the add-worker dialog of the hidden workers
        // page it opens, both centred in the window.
        click(item(QStringLiteral("assign_button")));
        QObject* assign = opened(page, "assign_dialog");
        ASSERT_NE(assign, nullptr);
        EXPECT_EQ(centre(assign), QPointF(640, 450));
        QMetaObject::invokeMethod(assign->property("worker_box").value<QObject*>(), "pick", Q_ARG(QVariant, 1));
        QObject* add = opened(workers_page, "add_worker_dialog");
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(centre(add), QPointF(640, 450));
        QTest::qWait(300);
        EXPECT_TRUE(window_->grabWindow().save(shot(QStringLiteral("window_add_worker_over_tags") + suffix)));
        QMetaObject::invokeMethod(add, "close");
        QMetaObject::invokeMethod(assign, "close");
        settle();

        // The program's requests open the other three.
        vurnal::handlers::GlobalsDbSink sink(globals_.get());
        sink.ask_tag_reassignment("00A1B2C301", "Paweł Kowalczyk");
        sink.on_tag_delete_blocked_assigned("00A1B2C302");
        for (const char* kind : {"reassign_dialog", "delete_dialog"}) {
            QObject* d = opened(page, kind);
            ASSERT_NE(d, nullptr) << kind;
            EXPECT_EQ(centre(d), QPointF(640, 450)) << kind;
        }
        QTest::qWait(300);
        EXPECT_TRUE(window_->grabWindow().save(shot(QStringLiteral("window_tag_requests") + suffix)));
        TearDown();
    }
}

}  // namespace
