import QtQuick
import QtQuick.Shapes

// Solid rounded triangle of the scroll bars; its height follows its width.
Item {
    id: root

    // "up", "down", "left" or "right"
    property string direction: "up"
    property color color: Qt.rgba(1, 1, 1, 0.5442)

    readonly property bool vertical: direction === "up" || direction === "down"
    readonly property real icon_width: vertical ? 8 : 6
    readonly property real icon_height: vertical ? 6 : 8

    width: icon_width
    height: width * (icon_height / icon_width)

    // The rounded joins of the outline round the corners; keep them inside the box.
    readonly property real stroke: Math.min(width, height) > 0 ? Math.max(0.6, Math.min(width, height) / 6) : 0
    readonly property real i: stroke / 2
    readonly property var points: {
        const w = width, h = height
        switch (direction) {
        case "down": return [i, i, w - i, i, w / 2, h - i]
        case "left": return [w - i, i, w - i, h - i, i, h / 2]
        case "right": return [i, i, i, h - i, w - i, h / 2]
        default: return [i, h - i, w - i, h - i, w / 2, i]
        }
    }

    Shape {
        anchors.fill: parent
        visible: root.width > 0 && root.height > 0
        ShapePath {
            fillColor: root.color
            strokeColor: root.color
            strokeWidth: root.stroke
            joinStyle: ShapePath.RoundJoin
            startX: root.points[0]
            startY: root.points[1]
            PathLine { x: root.points[2]; y: root.points[3] }
            PathLine { x: root.points[4]; y: root.points[5] }
            PathLine { x: root.points[0]; y: root.points[1] }
        }
    }
}
