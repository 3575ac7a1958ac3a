// Qt Quick tests of the tags page and its dialogs, with a stand-in for the
// program side of the TagsState callbacks.
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

#include "shared_globals.h"
#include "tags_fixture.h"

Q_IMPORT_QML_PLUGIN(Vurnal_GlobalsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_WidgetsPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_WorkersPlugin)
Q_IMPORT_QML_PLUGIN(Vurnal_TagsPlugin)

class TagsTestSetup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine) {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        // One set of globals for the process, built before QML asks for them.
        static auto* globals = new vurnal::globals::SharedGlobals();
        auto* fixture = new TagsFixture(globals, engine);
        engine->rootContext()->setContextProperty(QStringLiteral("fixture"), fixture);
    }
};

QUICK_TEST_MAIN_WITH_SETUP(tags, TagsTestSetup)

#include "tst_tags.moc"
