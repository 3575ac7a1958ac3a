// Qt Quick tests of the events page, its dialogs and pickers, with the
// program's real handlers behind the globals and a recorded database channel.
#include <QDir>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include "app_paths.h"
#include "events_fixture.h"
#include "shared_globals.h"

#include <filesystem>

Q_IMPORT_QML_PLUGIN(Vurnal_GlobalsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_EventsPlugin)

class EventsTestSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        // settings.json of the saved filters goes to a home of the test's own.
        static QTemporaryDir home;
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DOCUMENTS_DIR");
        if (auto folder = vurnal::app::app_folder()) std::filesystem::create_directories(*folder);
    }

    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // One set of globals for the process, built before QML asks for them.
        static auto* globals = new vurnal::globals::SharedGlobals();
        auto* fixture = new EventsFixture(globals, engine);
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), fixture);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(events, EventsTestSetup)

#include "tst_events.moc"
