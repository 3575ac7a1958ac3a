#pragma once
// The devices page in a window of its own, over the test globals: the cards
// and tiles it builds, clicks and keys as a user gives them, and renders of
// the window for a look.
#include "../handlers/page_window_support.h"
#include "db/schema.h"
#include "theme_globals.h"

#include <sqlite3.h>

#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Texts readable in failure messages.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace vurnal::handlers::testing {

constexpr const char* kDevicesPageQml = R"(
import QtQuick
import Vurnal.Globals
import Vurnal.Widgets
import Vurnal.Devices
Window {
    width: 1045
    height: 880
    color: ThemeMode.dark ? "#333333" : "#CCCBC9"
    property alias page: page
    // As the main window does for the shared widgets.
    Binding { target: WidgetTheme; property: "dark"; value: ThemeMode.dark }
    Binding { target: WidgetTheme; property: "accent"; value: Theme.accent }
    DevicesPage { id: page; anchors.fill: parent }
}
)";

class DevicesPageWindow {
public:
    explicit DevicesPageWindow(globals::SharedGlobals* globals) : globals_(globals) {
        engine_.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine_);
        component.setData(kDevicesPageQml, QUrl(QStringLiteral("qrc:/devices_test/Main.qml")));
        window_.reset(qobject_cast<QQuickWindow*>(component.create()));
        if (!window_) {
            error_ = component.errorString().toStdString();
            return;
        }
        window_->show();
        window_->requestActivate();
        (void)QTest::qWaitForWindowActive(window_.get());
        page_ = window_->property("page").value<QQuickItem*>();
    }
    ~DevicesPageWindow() {
        window_.reset();
        settle();
    }

    bool ok() const { return page_ != nullptr; }
    const std::string& error() const { return error_; }
    QQuickWindow* window() const { return window_.get(); }
    QQuickItem* page() const { return page_; }
    QQmlEngine& engine() { return engine_; }

    // The item of a repeater of the page ("reader_tiles", "hid_cards", "serial_cards", "device_cards").
    QQuickItem* entry(const char* list, int index) const {
        QObject* repeater = page_->property(list).value<QObject*>();
        QQuickItem* out = nullptr;
        if (repeater)
            QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, out), Q_ARG(int, index));
        return out;
    }
    QQuickItem* card(int index) const { return entry("device_cards", index); }

    // Follows properties holding objects: item(card, {"details_panel", "delete_button"}).
    static constexpr auto item = &testing::item;
    // The item with this object name below `from`, or nullptr.
    static QQuickItem* named(QQuickItem* from, const QString& name) {
        if (!from) return nullptr;
        if (from->objectName() == name) return from;
        for (QQuickItem* child : from->childItems())
            if (QQuickItem* found = named(child, name)) return found;
        return nullptr;
    }

    void click(QQuickItem* target) {
        ASSERT_TRUE(target);
        // Positioners place their items when the window polishes, before a frame.
        frame();
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        settle();
    }
    void key(Qt::Key k) {
        QTest::keyClick(window_.get(), k);
        settle();
    }

    // The popup of a kind the page holds ("delete_popup", "forced_update_popup", "configuration_popup").
    QObject* popup(const char* slot) const { return page_->property(slot).value<QObject*>(); }
    bool popup_open(const char* slot) const {
        QObject* p = popup(slot);
        return p && p->property("opened").toBool();
    }
    int open_popup_count() const {
        int n = 0;
        for (QObject* o : page_->findChildren<QObject*>())
            if (o->inherits("QQuickPopup") && o->property("opened").toBool()) ++n;
        return n;
    }

    void set_dark(bool dark) {
        globals::SchemeSource source;
        source.color_scheme = [dark] { return dark ? 1 : 2; };
        source.ask_dark = [dark] { return dark; };
        source.accent = [] { return QColor(0, 0, 0, 0); };
        globals_->theme()->set_source(source);
        globals_->theme()->refresh();
        settle();
    }

    // Renders the window into <build>/devices-shots/<name>.png; the path, or "" on failure.
    QString shot(const QString& name) {
        settle();
        frame();
        const QString dir = QStringLiteral(VURNAL_BUILD_DIR "/devices-shots");
        QDir().mkpath(dir);
        const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
        return window_->grabWindow().save(path) ? path : QString();
    }

    // Lets the window polish and draw once.
    void frame() {
        window_->update();
        QTest::qWait(30);
    }

    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

private:
    globals::SharedGlobals* globals_;
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
    QQuickItem* page_ = nullptr;
    std::string error_;
};

inline QString text(QObject* o) { return o ? o->property("text").toString() : QStringLiteral("<missing>"); }

// The schema as the program writes it, then the rows.
inline void seed_database(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    for (const auto& statement : db::schema_statements())
        ASSERT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << statement;
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

}  // namespace vurnal::handlers::testing

// The page tests name these without their namespace.
namespace vurnal::handlers {
using namespace std::chrono_literals;
using testing::DevicesPageWindow;
using testing::Rows;
using testing::text;
using testing::wait_until;
}  // namespace vurnal::handlers

// The QML modules of the page; each test program includes this file from one
// source file.
Q_IMPORT_QML_PLUGIN(Vurnal_GlobalsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_DevicesPlugin)
