// Qt Quick tests of the reports page, its worker dialog and its date pickers,
// with the program's real handlers behind the globals, a recorded database
// channel and scripted save dialogs.
#include "../qml/quick_fixture_support.h"
#include "app_paths.h"
#include "reports_fixture.h"

#include <cstdlib>
#include <ctime>

Q_IMPORT_QML_PLUGIN(Vurnal_GlobalsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_ReportsPlugin)

class ReportsTestSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() {
        quick_test::use_own_home(vurnal::app::app_folder);
        // Polish civil time, so that local midnight and the UTC date differ.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }

    void qmlEngineAvailable(QQmlEngine* engine) { quick_test::install<ReportsFixture>(engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(reports, ReportsTestSetup)

#include "tst_reports.moc"
