// Qt Quick tests of the reports page, its worker dialog and its date pickers,
// with the program's real handlers behind the globals, a recorded database
// channel and scripted save dialogs.
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include "app_paths.h"
#include "reports_fixture.h"
#include "shared_globals.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>

Q_IMPORT_QML_PLUGIN(Vurnal_GlobalsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_ReportsPlugin)

class ReportsTestSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        // settings.json of the saved filters goes to a home of the test's own.
        static QTemporaryDir home;
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DOCUMENTS_DIR");
        if (auto folder = vurnal::app::app_folder()) std::filesystem::create_directories(*folder);
        // Polish civil time, so that local midnight and the UTC date differ.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }

    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // One set of globals for the process, built before QML asks for them.
        static auto* globals = new vurnal::globals::SharedGlobals();
        auto* fixture = new ReportsFixture(globals, engine);
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), fixture);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(reports, ReportsTestSetup)

#include "tst_reports.moc"
