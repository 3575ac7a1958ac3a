// Qt Quick tests of the workers page and its dialogs, with a stand-in for the
// program side of the WorkersState callbacks.
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include "shared_globals.h"
#include "workers_fixture.h"

Q_IMPORT_QML_PLUGIN(Vurnal_GlobalsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_WorkersPlugin)

class WorkersTestSetup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // One set of globals for the process, built before QML asks for them.
        static auto* globals = new vurnal::globals::SharedGlobals();
        auto* fixture = new WorkersFixture(globals, engine);
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), fixture);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(workers, WorkersTestSetup)

#include "tst_workers.moc"
