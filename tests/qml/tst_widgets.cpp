/*
 * Runs the QML widget tests under Qt Quick Test, with the widget plugin linked in and its modules
 * importable from qrc:/qt/qml.
 */
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Vurnal_WidgetsPlugin)

class WidgetTestSetup : public QObject {
  Q_OBJECT

 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) { engine->addImportPath(QStringLiteral("qrc:/qt/qml")); }
};

QUICK_TEST_MAIN_WITH_SETUP(widgets, WidgetTestSetup)

#include "tst_widgets.moc"
