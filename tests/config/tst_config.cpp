// Qt Quick tests of the recorder configuration popup's widgets and panel
// rules, over the device global with no program handlers attached (the
// tests watch the callbacks the panel raises).
#include "../qml/quick_fixture_support.h"

Q_IMPORT_QML_PLUGIN(Vurnal_GlobalsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_DevicesPlugin)

class ConfigTestSetup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) { (void)quick_test::prepare_engine(engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(config, ConfigTestSetup)

#include "tst_config.moc"
