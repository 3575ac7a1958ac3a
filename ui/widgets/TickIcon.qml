import QtQuick
import QtQuick.Shapes

// A rounded tick on an 11 x 8 box, scaled to the item's width.
Item {
    id: root
    property color color: "white"
    readonly property real unit: width / 11

    implicitWidth: 11
    implicitHeight: 8
    height: width * 8 / 11

    Shape {
        anchors.fill: parent
        ShapePath {
            strokeColor: root.color
            strokeWidth: 1.1 * root.unit
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            startX: 0.6 * root.unit; startY: 4 * root.unit
            PathLine { x: 3.5 * root.unit; y: 7.2 * root.unit }
            PathLine { x: 10.4 * root.unit; y: 0.6 * root.unit }
        }
    }
}
