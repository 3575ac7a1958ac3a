// A bare Qt Quick window of the program's size whose one text line changes
// every second, as the program's scan countdown does: the baseline the idle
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
    Text {
        id: countdown
        property int remaining: 10
        x: 20; y: parent.height - 30
        color: "white"
        text: "Skanowanie za " + remaining + " s"
    }
    Timer {
        interval: 1000; running: true; repeat: true
        onTriggered: countdown.remaining = countdown.remaining > 1 ? countdown.remaining - 1 : 10
    }
}
)");
    if (engine.rootObjects().isEmpty()) return 1;
    return app.exec();
}
