import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// The small framed button of the software section: 220 × 30, a caption of
// size 13, dimmed to 0.45 while disabled; hovering darkens its face by 0.08,
// pressing by 0.2, each change animated over 80 ms. A highlighted button is
// drawn in red tones.
Item {
    id: button

    property string text: ""
    property bool highlighted: false
    readonly property bool hovered: enabled && touch.containsMouse
    readonly property bool pressed: enabled && touch.pressed
    readonly property color base_color: highlighted
        ? (ThemeMode.dark ? WidgetTheme.rgba(110, 43, 34, 255) : WidgetTheme.rgba(241, 185, 176, 255))
        : WidgetTheme.control_background
    readonly property color face_color: pressed ? WidgetTheme.darkened(base_color, 0.2)
                                      : hovered ? WidgetTheme.darkened(base_color, 0.08)
                                      : base_color
    readonly property alias face: face
    readonly property alias caption: caption

    signal clicked()

    width: 220
    height: 30
    opacity: enabled ? 1.0 : 0.45

    Rectangle {
        id: face
        anchors.fill: parent
        radius: 4
        border.width: 1
        border.color: button.highlighted
            ? (ThemeMode.dark ? WidgetTheme.rgba(181, 72, 58, 255) : WidgetTheme.rgba(192, 57, 43, 255))
            : (ThemeMode.dark ? WidgetTheme.rgba(158, 158, 158, 255) : "#000000")
        color: button.face_color
        Behavior on color { ColorAnimation { duration: 80; easing.type: Easing.Linear } }

        MouseArea {
            id: touch
            anchors.fill: parent
            enabled: button.enabled
            hoverEnabled: true
            onClicked: button.clicked()
        }

        Text {
            id: caption
            x: 12
            y: 0
            width: Math.max(0, button.width - 24)
            height: 30
            text: button.text
            textFormat: Text.PlainText
            wrapMode: Text.NoWrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 13
            color: ThemeMode.dark ? WidgetTheme.rgba(232, 232, 232, 255) : "#000000"
            Accessible.role: Accessible.StaticText
            Accessible.name: button.text
        }
    }
}
