// Qt Quick tests of the tags page and its dialogs, with a stand-in for the
// program side of the TagsState callbacks.
#include "../qml/quick_fixture_support.h"
#include "tags_fixture.h"

Q_IMPORT_QML_PLUGIN(Vurnal_GlobalsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_WorkersPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_TagsPlugin)

class TagsTestSetup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) { quick_test::install<TagsFixture>(engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(tags, TagsTestSetup)

#include "tst_tags.moc"
