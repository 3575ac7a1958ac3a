import QtQuick
import QtQuick.Shapes

// A cross of two rounded strokes on a 24 x 24 box, scaled to the item.
Item {
    id: root
    property color color: "#212121"
    readonly property real unit: Math.min(width, height) / 24

    implicitWidth: 24
    implicitHeight: 24

    Shape {
        width: 24 * root.unit
        height: 24 * root.unit
        anchors.centerIn: parent
        ShapePath {
            strokeColor: root.color
            strokeWidth: 1.5 * root.unit
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            startX: 4.5 * root.unit; startY: 4.5 * root.unit
            PathLine { x: 19.5 * root.unit; y: 19.5 * root.unit }
            PathMove { x: 19.5 * root.unit; y: 4.5 * root.unit }
            PathLine { x: 4.5 * root.unit; y: 19.5 * root.unit }
        }
    }
}
