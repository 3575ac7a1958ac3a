import QtQuick
import Vurnal
import QtQuick.Shapes

// A one-colour page icon drawn from SVG path data, stretched over its area.
Item {
    id: icon
    property color color: "black"
    property string path_data: ""
    property real view_x: 0
    property real view_y: 0
    property real view_width: 100
    property real view_height: 125

    Accessible.role: Accessible.Graphic
    Accessible.name: ""

    Shape {
        width: icon.view_width
        height: icon.view_height
        transform: [
            Translate { x: -icon.view_x; y: -icon.view_y },
            Scale { xScale: icon.width / icon.view_width; yScale: icon.height / icon.view_height }
        ]
        ShapePath {
            strokeWidth: -1
            fillColor: icon.color
            fillRule: ShapePath.OddEvenFill
            PathSvg { path: icon.path_data }
        }
    }
}
