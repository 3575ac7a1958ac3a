// A bare Qt Quick window of the program's size: the baseline the idle
// measurement compares the program with.
#include <QGuiApplication>
#include <QQmlApplicationEngine>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(R"(
import QtQuick
import QtQuick.Window
Window {
    width: 1280; height: 900; visible: true
    title: "bare window"
    Rectangle { anchors.fill: parent; color: "#2b2b2b" }
}
)");
    if (engine.rootObjects().isEmpty()) return 1;
    return app.exec();
}
