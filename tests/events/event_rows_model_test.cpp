// The events table's row model: rows are built when a view asks for them, so
// a table of a million events shows and scrolls building only the rows on
// screen.
#include "event_rows_model.h"
#include "events_state.h"
#include "../handlers/test_support.h"

#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <atomic>
#include <memory>

Q_IMPORT_QML_PLUGIN(Vurnal_GlobalsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_EventsPlugin)

namespace {

using vurnal::globals::EventRowSource;
using vurnal::globals::EventRowsModel;
using vurnal::globals::EventsState;

// A million rows whose texts name their row; counts the rows it built.
class CountingRows final : public EventRowSource {
public:
    // The source holds no rows. Each call to row() builds its eleven texts from the row number and
    // adds one to built, so the test can count how many rows the model asked for.
    explicit CountingRows(int n) : n_(n) {}
    int count() const override { return n_; }
    QStringList row(int r) const override {
        ++built;
        const QString n = QString::number(r);
        return {"", "2025-03-01T08:00:00Z", n, "Start", "Start " + n, "M563W", "USB", "TAG" + n, "RFID",
                "Pracownik " + n, "SO   01-03-2025   08:00"};
    }
    // Row r has event id 10*r, so row_of_event(120) finds row 12, and an id that is not a multiple
    // of 10, such as 125, matches no row.
    qint64 event_id(int r) const override { return 10 * static_cast<qint64>(r); }
    // The counter is mutable because row() is const, and atomic so it can be read while the view
    // builds rows.
    mutable std::atomic<int> built{0};

private:
    int n_;
};

TEST(EventRowsModel, ServesRowsFromItsSource) {
    vurnal::handlers::testing::ensure_app();
    EventRowsModel model(EventsState::event_row_fields(), nullptr);
    auto rows = std::make_shared<CountingRows>(1'000'000);
    model.set_source(rows);
    EXPECT_EQ(model.count(), 1'000'000);
    // Setting the source and reading count() build no row; the million rows cost nothing until one
    // is read.
    EXPECT_EQ(rows->built, 0);
    EXPECT_EQ(model.value(7, "worker"), "Pracownik 7");
    EXPECT_EQ(model.get(7).value("card_token").toString(), "TAG7");
    // value() and get() on row 7 together raised built from 0 to 1, so the model reuses the row it
    // has just built.
    EXPECT_EQ(rows->built, 1);  // the row was built once
    EXPECT_EQ(model.row_of_event(120), 12);
    EXPECT_EQ(model.row_of_event(125), -1);
    // Row 1'000'000 is one past the last row and gives an empty map; row -1 gives empty text
    // instead of failing.
    EXPECT_TRUE(model.get(1'000'000).isEmpty());
    EXPECT_EQ(model.value(-1, "worker"), "");

    const int revision = model.revision();
    // replace() swaps the source for the given rows and raises revision by exactly one. The
    // replaced row's event id 5 equals its third text.
    model.replace({{"", "t", "5", "NA"}});
    EXPECT_EQ(model.revision(), revision + 1);
    EXPECT_EQ(model.count(), 1);
    EXPECT_EQ(model.event_id(0), 5);
    EXPECT_EQ(model.value(0, "worker"), "");  // a short row reads empty texts for the rest
}

TEST(EventRowsModel, TableBuildsOnlyTheRowsOnScreen) {
    vurnal::handlers::testing::ensure_app();
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    EventRowsModel model(EventsState::event_row_fields(), nullptr);
    auto rows = std::make_shared<CountingRows>(1'000'000);
    model.set_source(rows);
    engine.rootContext()->setContextProperty(QStringLiteral("row_model"), &model);
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import Vurnal.Events
Window {
    width: 1200
    height: 700
    property alias table: table
    EventsTable { id: table; anchors.fill: parent; rows: row_model }
}
)", QUrl(QStringLiteral("qrc:/rows_test/Main.qml")));
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    ASSERT_TRUE(window) << component.errorString().toStdString();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::qWait(100);

    // With rows 34 px high, a 700 px window shows 700/34 = 20 whole rows, plus 2 partly shown, so
    // 22. Up to twice that is allowed for rows built beyond the edges.
    const int on_screen = 700 / 34 + 2;
    EXPECT_GT(rows->built, 0);
    EXPECT_LE(rows->built, 2 * on_screen);

    // Deep into the table: the rows there are built, little else.
    QObject* table = window->property("table").value<QObject*>();
    QObject* scroll = table->property("table_scroll").value<QObject*>();
    const int before = rows->built;
    // The scroll goes 34 * 500'000 = 17'000'000 px down, which puts row 500'000 at the top.
    scroll->setProperty("viewport_y", -34.0 * 500'000);
    QTest::qWait(100);
    EXPECT_LE(rows->built - before, 2 * on_screen);
    QQuickItem* list = table->property("table_rows").value<QQuickItem*>();
    QQuickItem* shown = nullptr;
    // Row 500'001, just below the top row, must have a delegate whose worker text came from that
    // row of the source.
    QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, shown), Q_ARG(int, 500'001));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->property("worker").toString(), "Pracownik 500001");
}

}  // namespace
