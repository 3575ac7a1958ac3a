import QtQuick
import QtQuick.Shapes

// An eye on a 24 x 24 box: the upper lid as an arc and a ring as the pupil;
// crossed, a stroke runs from the top-left to the bottom-right corner.
Item {
    id: root
    property color color: "#212121"
    property bool crossed: false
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
            startX: 3 * root.unit; startY: 13 * root.unit
            PathQuad { x: 21 * root.unit; y: 13 * root.unit; controlX: 12 * root.unit; controlY: 1 * root.unit }
        }
        ShapePath {
            strokeColor: root.color
            strokeWidth: 1.5 * root.unit
            fillColor: "transparent"
            startX: 15.25 * root.unit; startY: 13 * root.unit
            PathArc { x: 8.75 * root.unit; y: 13 * root.unit; radiusX: 3.25 * root.unit; radiusY: 3.25 * root.unit }
            PathArc { x: 15.25 * root.unit; y: 13 * root.unit; radiusX: 3.25 * root.unit; radiusY: 3.25 * root.unit }
        }
        ShapePath {
            strokeColor: root.crossed ? root.color : "transparent"
            strokeWidth: 1.5 * root.unit
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            startX: 3 * root.unit; startY: 3 * root.unit
            PathLine { x: 21 * root.unit; y: 21 * root.unit }
        }
    }
}
