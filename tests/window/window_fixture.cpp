/*
 * Runs the gtest window tests on the offscreen platform with software rendering, and provides the
 * WindowTest fixture. load builds fresh globals, fixes the theme source to light or dark and
 * installs the choice-box accessibility. It then loads Main.qml, wraps the root window in the
 * MainWindow façade and shows it at a fixed size. The helpers find QML items by object name, call
 * root functions, read popups and click with real mouse events, and each change is followed by
 * settle so queued work has run before a check. TearDown frees the façade first, then the engine,
 * and the globals last.
 */
#include "window_fixture.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include "choice_box_accessible.h"
#include "theme_globals.h"
#include "ui_font.h"

// The three QML modules are imported as static plugins, so the qrc:/qt/qml paths resolve inside
// this executable.
Q_IMPORT_QML_PLUGIN(VurnalPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_GlobalsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_WidgetsPlugin)

using vurnal::globals::SchemeSource;

int main(int argc, char** argv) {
    // Both variables must be set before QGuiApplication is constructed, because the platform and
    // the Quick backend are chosen at that point.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    // The program's font is set before any test runs, so text widths and truncation are measured
    // as the program measures them.
    vurnal::app::use_ui_font();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

void WindowTest::SetUp() {}

void WindowTest::TearDown() {
    facade_.reset();
    engine_.reset();
    // settle runs the deferred deletes queued by the engine's teardown while the globals still
    // exist. Only after that are the globals freed.
    settle();
    globals_.reset();
}

void WindowTest::load(bool dark) {
    globals_ = std::make_unique<vurnal::globals::SharedGlobals>();
    SchemeSource source;
    // Each source function returns a fixed answer, so the scheme depends only on `dark` and never
    // on the host's settings.
    source.color_scheme = [dark] { return dark ? 1 : 2; };
    source.ask_dark = [dark] { return dark; };
    source.accent = [] { return QColor(0, 0, 0, 0); };
    globals_->theme()->set_source(source);
    globals_->theme()->refresh();

    // As the program's start-up does before it builds the window.
    vurnal::window::install_choice_box_accessibility();
    engine_ = std::make_unique<QQmlApplicationEngine>();
    engine_->addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine_->load(QUrl(QStringLiteral("qrc:/qt/qml/Vurnal/Main.qml")));
    ASSERT_FALSE(engine_->rootObjects().isEmpty());
    window_ = qobject_cast<QQuickWindow*>(engine_->rootObjects().first());
    ASSERT_NE(window_, nullptr);
    facade_ = std::make_unique<vurnal::window::MainWindow>(window_);
    // A fixed size keeps layouts, click points and screenshots the same on every run. Waiting for
    // exposure before settling gives items real geometry before the first click.
    window_->resize(1280, 900);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_));
    settle();
}

// Arguments and the return value are passed as QVariant, matching JavaScript functions of the
// root. Zero, one or two arguments are passed on, and arguments past the second are not passed.
QVariant WindowTest::call(const char* function, const QVariantList& args) {
    QVariant ret;
    bool ok = false;
    switch (args.size()) {
    case 0: ok = QMetaObject::invokeMethod(window_, function, Q_RETURN_ARG(QVariant, ret)); break;
    case 1: ok = QMetaObject::invokeMethod(window_, function, Q_RETURN_ARG(QVariant, ret), Q_ARG(QVariant, args[0])); break;
    default:
        ok = QMetaObject::invokeMethod(window_, function, Q_RETURN_ARG(QVariant, ret), Q_ARG(QVariant, args[0]),
                                       Q_ARG(QVariant, args[1]));
    }
    EXPECT_TRUE(ok) << function;
    return ret;
}

// A depth-first, pre-order search that includes `from` itself, so the first item met with the name
// is the one returned.
static QQuickItem* find_item(QQuickItem* from, const QString& name) {
    if (!from) return nullptr;
    if (from->objectName() == name) return from;
    for (QQuickItem* child : from->childItems())
        if (QQuickItem* found = find_item(child, name)) return found;
    return nullptr;
}

QQuickItem* WindowTest::item(const QString& name) const { return find_item(window_->contentItem(), name); }

void WindowTest::click(QQuickItem* target) {
    ASSERT_NE(target, nullptr);
    // The centre is mapped to scene coordinates and sent as a real mouse click. Whatever lies on
    // top at that point takes the click, so a modal overlay absorbs it.
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(window_, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    settle();
}

QString WindowTest::text_of(QObject* scope, const QString& name) {
    if (!scope) return {};
    // Popups expose their items through contentItem. When the scope has no such property, the
    // scope itself is searched as an item.
    QQuickItem* root_item = qobject_cast<QQuickItem*>(scope->property("contentItem").value<QObject*>());
    if (!root_item) root_item = qobject_cast<QQuickItem*>(scope);
    QQuickItem* found = find_item(root_item, name);
    // Absent and invisible items give marker strings rather than empty text, so a failed
    // comparison shows why it failed. An item without a text property falls back to its title.
    if (!found) return QStringLiteral("<missing %1>").arg(name);
    if (!found->isVisible()) return QStringLiteral("<hidden>");
    const QVariant text = found->property("text");
    if (text.isValid()) return text.toString();
    return found->property("title").toString();
}

QObject* WindowTest::popup(const char* id_name) {
    const int id = prop(id_name).toInt();
    // A stored id of 0 means no popup of that kind is open. Otherwise the id is resolved through
    // the popup host's popup function.
    if (id == 0) return nullptr;
    QObject* host = prop("popup_host").value<QObject*>();
    QVariant ret;
    QMetaObject::invokeMethod(host, "popup", Q_RETURN_ARG(QVariant, ret), Q_ARG(QVariant, id));
    return ret.value<QObject*>();
}

int WindowTest::open_popup_count() const {
    int n = 0;
    // Every QObject below the window is visited, and only popups that are currently opened are
    // counted.
    for (QObject* o : window_->findChildren<QObject*>())
        if (o->inherits("QQuickPopup") && o->property("opened").toBool()) ++n;
    return n;
}

void WindowTest::settle() {
    for (int i = 0; i < 3; ++i) {
        // processEvents does not run deleteLater requests, so they are sent explicitly. Three
        // rounds are made because handling one round can post further events.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}
