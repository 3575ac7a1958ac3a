import QtQuick

// Two-line outline drawn over an element while it holds the keyboard focus.
Item {
    id: root

    property real radius: 4
    readonly property real inner_radius: Math.max(0, radius - 2)

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        radius: root.radius
        border.width: 2
        border.color: WidgetTheme.dark ? WidgetTheme.rgba(255, 255, 255, 255) : WidgetTheme.rgba(0, 0, 0, 230)
    }
    Rectangle {
        x: 2
        y: 2
        width: root.width - 4
        height: root.height - 4
        color: "transparent"
        radius: root.inner_radius
        border.width: 1
        border.color: WidgetTheme.dark ? WidgetTheme.rgba(0, 0, 0, 179) : WidgetTheme.rgba(255, 255, 255, 255)
    }
}
