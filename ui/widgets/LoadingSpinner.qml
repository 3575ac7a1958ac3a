import QtQuick
import QtQuick.Shapes

// Busy indicator: one arc of a circle in the accent colour. Endless
// (`indeterminate`) the arc's start turns clockwise once every 3 s while its
// length swings between a fifth and nearly the whole circle every 750 ms;
// otherwise it shows `progress` as a fixed fraction of the circle from the
// top. The user sets a square size; the circle fills it. It animates only
// while it is shown, so a hidden or destroyed spinner costs nothing.
Item {
    id: root

    property bool indeterminate: false
    property real progress: 0
    // Milliseconds of the animation clock; advanced every frame while the
    // endless spinner is shown.
    property real t: 0

    // Where the arc begins and how long it is, as fractions of a turn.
    readonly property real start: arc_start(t)
    readonly property real span: arc_span(t)

    // Accessible value interface: from 0 to 1, the progress, nothing while endless.
    readonly property string minimumValue: "0"
    readonly property string maximumValue: "1"
    readonly property string value: indeterminate ? "" : number_text(progress)

    function arc_start(time) {
        return indeterminate ? (time % 3000) / 3000 : 0
    }

    function arc_span(time) {
        const length = indeterminate ? Math.max(Math.abs(Math.sin(2 * Math.PI * time / 1500)), 0.2) : progress
        return Math.min(length, 0.9999)
    }

    // The point at fraction `f` of a turn in the 100 × 100 view box: 0 is the
    // top centre, growing fractions run clockwise.
    function point(f) {
        const a = -2 * Math.PI * f
        return Qt.point(50 - 50 * Math.sin(a), 50 - 50 * Math.cos(a))
    }

    // Whole numbers without a fraction, others as JavaScript writes them.
    function number_text(v) {
        return Number.isInteger(v) ? v.toFixed(0) : String(v)
    }

    // View-box points of the path: lead-in, arc start, arc end.
    readonly property point lead_point: point(start - 0.001)
    readonly property point start_point: point(start)
    readonly property point end_point: point(start + span)
    readonly property bool large_arc: span > 0.5
    readonly property bool clockwise: span > 0
    readonly property real view_scale: width / 100
    readonly property alias arc: arc

    implicitWidth: 30
    implicitHeight: 30

    Accessible.role: Accessible.ProgressBar
    Accessible.name: ""

    FrameAnimation {
        running: root.indeterminate && root.visible
        onTriggered: root.t = elapsedTime * 1000
    }

    Item {
        id: inner
        anchors.fill: parent

        Shape {
            id: shape
            // The stroke reaches 1.5 beyond the circle; a margin keeps it in
            // the multisampled layer.
            readonly property real margin: 2
            x: -margin
            y: -margin
            width: root.width + 2 * margin
            height: root.height + 2 * margin
            visible: root.width > 0 && root.height > 0
            layer.enabled: visible
            layer.samples: 4

            ShapePath {
                id: arc
                strokeColor: WidgetTheme.accent
                strokeWidth: 3
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                startX: shape.margin + root.lead_point.x * root.view_scale
                startY: shape.margin + root.lead_point.y * root.view_scale
                PathLine {
                    x: shape.margin + root.start_point.x * root.view_scale
                    y: shape.margin + root.start_point.y * root.view_scale
                }
                PathArc {
                    x: shape.margin + root.end_point.x * root.view_scale
                    y: shape.margin + root.end_point.y * root.view_scale
                    radiusX: 50 * root.view_scale
                    radiusY: 50 * root.view_scale
                    useLargeArc: root.large_arc
                    direction: root.clockwise ? PathArc.Clockwise : PathArc.Counterclockwise
                }
            }
        }
    }
}
