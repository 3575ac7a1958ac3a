import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// The 300 x 30 button that names the workers the reports are for; a click
// asks for the worker selection. Red while nobody is chosen.
Item {
    id: button

    property string summary: ""
    property int worker_count: 0
    readonly property bool pressed: touch.pressed
    readonly property bool hovered: touch.containsMouse
    readonly property bool dark: ThemeMode.dark
    readonly property color base_fill: worker_count === 0
        ? (dark ? WidgetTheme.rgba(110, 43, 34, 255) : WidgetTheme.rgba(241, 185, 176, 255))
        : Theme.control_background
    readonly property color shown_fill: pressed ? WidgetTheme.darkened(base_fill, 0.2)
                                      : hovered ? WidgetTheme.darkened(base_fill, 0.08)
                                      : base_fill
    readonly property color border_color: worker_count === 0
        ? (dark ? WidgetTheme.rgba(181, 72, 58, 255) : WidgetTheme.rgba(192, 57, 43, 255))
        : (dark ? WidgetTheme.rgba(158, 158, 158, 255) : "#000000")
    readonly property alias frame: frame
    readonly property alias caption: caption

    signal clicked()

    width: 300
    height: 30

    Accessible.role: Accessible.Button
    Accessible.name: summary
    Accessible.onPressAction: button.clicked()

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 4
        border.width: 1
        border.color: button.border_color
        color: button.shown_fill
        Behavior on color { ColorAnimation { duration: 80; easing.type: Easing.Linear } }
    }

    Text {
        id: caption
        width: Math.ceil(implicitWidth)
        height: Math.ceil(implicitHeight)
        x: (button.width - width) / 2
        y: (button.height - height) / 2
        text: button.summary
        textFormat: Text.PlainText
        font.pixelSize: 13
        verticalAlignment: Text.AlignVCenter
        color: button.dark ? WidgetTheme.rgba(232, 232, 232, 255) : "#000000"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        hoverEnabled: true
        onClicked: button.clicked()
    }
}
