// Qt Quick tests of the workers page and its dialogs, with a stand-in for the
// program side of the WorkersState callbacks.
#include "../qml/quick_fixture_support.h"
#include "workers_fixture.h"

Q_IMPORT_QML_PLUGIN(Vurnal_GlobalsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_WorkersPlugin)

class WorkersTestSetup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) { quick_test::install<WorkersFixture>(engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(workers, WorkersTestSetup)

#include "tst_workers.moc"
