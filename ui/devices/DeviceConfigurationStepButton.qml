import QtQuick
import Vurnal.Widgets

// A 28 × 28 minus or plus button of the display rows: a chevron in a
// bordered square. It reacts only while `allowed`; otherwise it is dimmed to
// 0.4 and ignores the pointer. A click raises `apply`; the accessible press
// raises `clicked_for_access`, whose host checks `allowed` again.
Item {
    id: root

    property bool allowed: false
    // "left" for a minus button, "right" for a plus button.
    property string direction: "left"
    readonly property bool hovered: allowed && touch.containsMouse
    readonly property bool pressed: allowed && touch.pressed
    readonly property color face_color: pressed ? WidgetTheme.darkened(DeviceConfigurationLook.control_background, 0.15)
                                      : hovered ? WidgetTheme.darkened(DeviceConfigurationLook.control_background, 0.05)
                                      : DeviceConfigurationLook.control_background

    signal apply()
    signal clicked_for_access()

    width: 28
    height: 28
    enabled: allowed
    opacity: allowed ? 1.0 : 0.4

    Accessible.role: Accessible.Button
    Accessible.name: ""
    Accessible.onPressAction: root.clicked_for_access()

    Rectangle {
        anchors.fill: parent
        radius: 4
        border.width: 1
        border.color: DeviceConfigurationLook.border
        color: root.face_color
    }
    DeviceConfigurationChevron {
        objectName: "icon"
        x: 5
        y: 5
        width: 18
        height: 18
        direction: root.direction
        color: DeviceConfigurationLook.text
    }
    MouseArea {
        id: touch
        anchors.fill: parent
        enabled: root.allowed
        hoverEnabled: true
        onClicked: root.apply()
    }
}
