import QtQuick
import QtQuick.Shapes

// A rounded outline whose colour runs top to bottom through two gradient stops.
Shape {
    id: root

    property real radius: 4
    property real border_width: 1
    property color stop1_color: "transparent"
    property real stop1_position: 0
    property color stop2_color: stop1_color
    property real stop2_position: 1

    function ring_path(w, h, r, t) {
        function rounded(x, y, rw, rh, rr) {
            rr = Math.max(0, Math.min(rr, rw / 2, rh / 2))
            return "M" + (x + rr) + " " + y
                 + " L" + (x + rw - rr) + " " + y
                 + " A" + rr + " " + rr + " 0 0 1 " + (x + rw) + " " + (y + rr)
                 + " L" + (x + rw) + " " + (y + rh - rr)
                 + " A" + rr + " " + rr + " 0 0 1 " + (x + rw - rr) + " " + (y + rh)
                 + " L" + (x + rr) + " " + (y + rh)
                 + " A" + rr + " " + rr + " 0 0 1 " + x + " " + (y + rh - rr)
                 + " L" + x + " " + (y + rr)
                 + " A" + rr + " " + rr + " 0 0 1 " + (x + rr) + " " + y + " Z"
        }
        if (w <= 0 || h <= 0 || t <= 0) return ""
        return rounded(0, 0, w, h, r) + " " + rounded(t, t, w - 2 * t, h - 2 * t, r - t)
    }

    ShapePath {
        strokeWidth: -1
        strokeColor: "transparent"
        fillRule: ShapePath.OddEvenFill
        fillGradient: LinearGradient {
            x1: 0; y1: 0
            x2: 0; y2: root.height
            GradientStop { position: root.stop1_position; color: root.stop1_color }
            GradientStop { position: root.stop2_position; color: root.stop2_color }
        }
        PathSvg { path: root.ring_path(root.width, root.height, root.radius, root.border_width) }
    }
}
