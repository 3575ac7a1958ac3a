#pragma once
// A page of the program's QML shown in a window of its own, for the tests that
// drive a page as a user would against the real database worker: the test's
// own documents folder, the window, lookups of the page's parts and the end.
#include "app_paths.h"
#include "db/schema.h"
#include "db/worker.h"
#include "db_test_support.h"
#include "test_support.h"
#include "platform/documents.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

namespace vurnal::handlers::testing {

// The running test's documents folder under the temporary HOME, named after
// the test (behind `prefix`), with the database's and the program's folders
// made, so that tests may run side by side.
inline std::filesystem::path test_documents(const std::string& prefix = {}) {
    use_temp_home();
    const std::filesystem::path documents = std::filesystem::path(*platform::documents_dir()) /
                                            (prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(db::db_path(documents).parent_path());
    std::filesystem::create_directories(*app::app_folder());
    return documents;
}

// A window of the given size filled by one page, `type` of the QML module
// `module`, held in the window's `page` property.
inline QByteArray page_qml(const char* module, const char* type, int width = 1280, int height = 800) {
    return QStringLiteral("import QtQuick\nimport %1\nWindow {\n    width: %3\n    height: %4\n"
                          "    property alias page: page\n    %2 { id: page; anchors.fill: parent }\n}\n")
        .arg(QLatin1String(module), QLatin1String(type))
        .arg(width)
        .arg(height)
        .toUtf8();
}

// Loads `qml`, a Window whose `page` property is the page under test, shows it
// and waits until it is active. A failed step fails the test fatally; call it
// under ASSERT_NO_FATAL_FAILURE outside SetUp.
inline void show_page_window(QQmlEngine& engine, const QByteArray& qml, const char* url,
                             std::unique_ptr<QQuickWindow>& window, QQuickItem*& page) {
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QString::fromLatin1(url)));
    window.reset(qobject_cast<QQuickWindow*>(component.create()));
    ASSERT_TRUE(window) << component.errorString().toStdString();
    window->show();
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    page = window->property("page").value<QQuickItem*>();
    ASSERT_TRUE(page);
}

// The item at the end of a chain of object properties (objectName aliases),
// null when a link is missing.
inline QQuickItem* item(QObject* from, std::initializer_list<const char*> path) {
    QObject* o = from;
    for (const char* name : path) {
        if (!o) break;
        o = o->property(name).value<QObject*>();
    }
    return qobject_cast<QQuickItem*>(o);
}

// A left click on `target` at `at` in its own coordinates, at its centre
// without `at`. A missing target fails the test.
inline void click_item(QQuickWindow* window, QQuickItem* target, std::optional<QPointF> at = std::nullopt) {
    ASSERT_TRUE(target);
    const QPointF point = at.value_or(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, target->mapToScene(point).toPoint());
}

// Clicks the page's `button` and returns the dialog the page then holds in
// `property`, once it is open and laid out.
inline QObject* open_dialog(QQuickWindow* window, QQuickItem* page, const char* button, const char* property) {
    click_item(window, item(page, {button}));
    QObject* d = page->property(property).value<QObject*>();
    EXPECT_TRUE(d && wait_until([&] { return d->property("opened").toBool(); })) << property;
    QTest::qWait(50);  // the first frame lays the popup out
    return d;
}

// Text typed key by key into the window's focused item; QTest's own typing
// cannot produce letters outside Latin-1.
inline void type_text(QQuickWindow* window, const QString& text) {
    for (const QChar ch : text) {
        const auto key = static_cast<int>(ch.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(window, &press);
        QCoreApplication::sendEvent(window, &release);
    }
}

// Whether the dialog `owner` holds in `property` is gone within the wait.
inline bool dialog_closed(QObject* owner, const char* property) {
    return wait_until([&] { return owner->property(property).value<QObject*>() == nullptr; });
}

// Closes the page's window before the database worker is told to stop.
inline void close_page_and_worker(std::unique_ptr<QQuickWindow>& window, db::DbWorker& worker) {
    window.reset();
    (void)worker.sender.send(db::Shutdown{});
}

}  // namespace vurnal::handlers::testing
