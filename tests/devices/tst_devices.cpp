// Qt Quick tests of the devices page's own widgets, run headless.
#include "../qml/quick_fixture_support.h"

Q_IMPORT_QML_PLUGIN(Vurnal_GlobalsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_DevicesPlugin)

class DevicesTestSetup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) { (void)quick_test::prepare_engine(engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(devices, DevicesTestSetup)

#include "tst_devices.moc"
