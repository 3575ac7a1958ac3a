// Qt Quick tests of the settings page, with a stand-in for the program side
// of the settings callbacks.
#include "../qml/quick_fixture_support.h"
#include "settings_fixture.h"

Q_IMPORT_QML_PLUGIN(Vurnal_GlobalsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_SettingsPlugin)

class SettingsTestSetup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) { quick_test::install<SettingsFixture>(engine)->reset(); }
};

QUICK_TEST_MAIN_WITH_SETUP(settings, SettingsTestSetup)

#include "tst_settings.moc"
