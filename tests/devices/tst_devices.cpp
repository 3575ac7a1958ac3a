// Qt Quick tests of the devices page's own widgets, run headless.
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include "shared_globals.h"

Q_IMPORT_QML_PLUGIN(Vurnal_GlobalsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_DevicesPlugin)

class DevicesTestSetup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // One set of globals for the process, built before QML asks for them.
        static auto* globals = new vurnal::globals::SharedGlobals();
        (void)globals;
    }
};

QUICK_TEST_MAIN_WITH_SETUP(devices, DevicesTestSetup)

#include "tst_devices.moc"
