import QtQuick
import Vurnal.Widgets

// Bordered push button of the recorder cards and the desk reader tile: 30
// high, 13-pixel caption centred, translucent face or, with `attention`, the
// red face and border. Hover and press darken the face, animated over 80 ms.
// While disabled it is dimmed and ignores the pointer.
Item {
    id: root

    property string text: ""
    property bool attention: false
    property real disabled_opacity: 0.45
    property real hover_factor: 0.08
    // Space left and right of the caption; the button is at least `minimum_width` wide.
    property real padding: 8
    property real minimum_width: 0
    readonly property bool pressed: enabled && touch.pressed
    readonly property bool hovered: enabled && touch.containsMouse
    readonly property alias label_item: label
    readonly property color base_color: attention ? DeviceLook.attention_background : DeviceLook.control_background
    readonly property color face_color: pressed ? WidgetTheme.darkened(base_color, 0.2)
                                      : hovered ? WidgetTheme.darkened(base_color, hover_factor)
                                      : base_color

    signal clicked()

    implicitWidth: Math.max(minimum_width, Math.ceil(label.implicitWidth) + 2 * padding)
    implicitHeight: 30
    height: 30
    opacity: enabled ? 1.0 : disabled_opacity

    Rectangle {
        id: face
        objectName: "face"
        anchors.fill: parent
        radius: 4
        border.width: 1
        border.color: root.attention ? DeviceLook.attention_border : DeviceLook.border
        color: root.face_color
        Behavior on color { ColorAnimation { duration: 80; easing.type: Easing.Linear } }

        MouseArea {
            id: touch
            anchors.fill: parent
            hoverEnabled: true
            enabled: root.enabled
            onClicked: root.clicked()
        }

        Text {
            id: label
            width: implicitWidth
            height: implicitHeight
            x: (root.width - width) * 0.5
            y: (30 - height) * 0.5
            text: root.text
            textFormat: Text.PlainText
            font.pixelSize: 13
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: DeviceLook.text
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
