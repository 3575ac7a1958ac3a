// Qt Quick tests of the events page, its dialogs and pickers, with the
// program's real handlers behind the globals and a recorded database channel.
#include "../qml/quick_fixture_support.h"
#include "app_paths.h"
#include "events_fixture.h"

Q_IMPORT_QML_PLUGIN(Vurnal_GlobalsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_EventsPlugin)

class EventsTestSetup : public QObject {
    Q_OBJECT

public slots:
    void applicationAvailable() { quick_test::use_own_home(vurnal::app::app_folder); }

    void qmlEngineAvailable(QQmlEngine* engine) { quick_test::install<EventsFixture>(engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(events, EventsTestSetup)

#include "tst_events.moc"
