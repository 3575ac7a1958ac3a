import QtQuick
import QtQuick.Shapes

// An open chevron drawn from a 24 × 24 view box at the item's size: two
// strokes meeting at a point, 2.5 wide with round caps and joins, pointing
// left, right, up or down.
Item {
    id: root

    // "left", "right", "up" or "down"
    property string direction: "left"
    property color color: "#000000"

    implicitWidth: 18
    implicitHeight: 18

    Accessible.role: Accessible.Graphic
    Accessible.name: ""

    Shape {
        width: 24
        height: 24
        // Up and down are the left and right chevrons turned a quarter
        // clockwise about the centre; then the view box takes the item's size.
        transform: [
            Rotation {
                origin.x: 12
                origin.y: 12
                angle: root.direction === "up" || root.direction === "down" ? 90 : 0
            },
            Scale {
                xScale: root.width / 24
                yScale: root.height / 24
            }
        ]
        layer.enabled: true
        layer.samples: 4

        ShapePath {
            strokeColor: root.color
            strokeWidth: 2.5
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg {
                path: root.direction === "left" || root.direction === "up" ? "M15 5 8 12l7 7" : "m9 5 7 7-7 7"
            }
        }
    }
}
