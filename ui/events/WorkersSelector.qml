import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// The 300 x 30 box that names the workers whose events the page shows; a
// click asks for the worker selection. Red while nobody is chosen; faded and
// deaf while the page lists system events.
Item {
    id: selector

    property string summary: ""
    property int worker_count: 0
    readonly property bool pressed: enabled && touch.pressed
    readonly property bool hovered: enabled && touch.containsMouse
    readonly property bool dark: ThemeMode.dark
    readonly property color base_fill: worker_count === 0
        ? (dark ? WidgetTheme.rgba(110, 43, 34, 255) : WidgetTheme.rgba(241, 185, 176, 255))
        : Theme.control_background
    readonly property color shown_fill: pressed ? WidgetTheme.darkened(base_fill, 0.2)
                                      : hovered ? WidgetTheme.darkened(base_fill, 0.1)
                                      : base_fill
    readonly property color border_color: worker_count === 0
        ? (dark ? WidgetTheme.rgba(181, 72, 58, 255) : WidgetTheme.rgba(192, 57, 43, 255))
        : (dark ? WidgetTheme.rgba(158, 158, 158, 255) : "#000000")
    readonly property alias frame: frame
    readonly property alias caption: caption

    signal clicked()

    width: 300
    height: 30
    opacity: enabled ? 1.0 : 0.5

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 4
        border.width: 1
        border.color: selector.border_color
        color: selector.shown_fill
        Behavior on color { ColorAnimation { duration: 80; easing.type: Easing.Linear } }
    }

    Text {
        id: caption
        width: Math.ceil(implicitWidth)
        height: Math.ceil(implicitHeight)
        x: (selector.width - width) / 2
        y: (selector.height - height) / 2
        text: selector.summary
        textFormat: Text.PlainText
        font.pixelSize: 13
        verticalAlignment: Text.AlignVCenter
        color: selector.dark ? WidgetTheme.rgba(232, 232, 232, 255) : "#000000"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        enabled: selector.enabled
        hoverEnabled: true
        onClicked: selector.clicked()
    }
}
