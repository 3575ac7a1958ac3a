import QtQuick
import QtTest
import Vurnal.Widgets

// The spinner's arc as a function of the animation clock and of the
// progress, and that it animates only while it is shown.
TestCase {
    id: test_case
    name: "LoadingSpinner"
    when: windowShown
    // Shown, so that a spinner in it is shown too.
    width: 200
    height: 200
    visible: true

    Component {
        id: spinner_component
        LoadingSpinner { width: 100; height: 100 }
    }

    function point_of(f) {
        const a = -2 * Math.PI * f
        return Qt.point(50 - 50 * Math.sin(a), 50 - 50 * Math.cos(a))
    }

    // The path the spinner draws, in view-box units (the spinner is 100 wide).
    function compare_path(s, start, span, large, clockwise) {
        const m = 2  // the shape's margin around the circle
        const arc = s.arc
        const lead = point_of(start - 0.001)
        const from = point_of(start)
        const to = point_of(start + span)
        fuzzyCompare(arc.startX - m, lead.x, 1e-4)
        fuzzyCompare(arc.startY - m, lead.y, 1e-4)
        const line = arc.pathElements[0]
        const curve = arc.pathElements[1]
        fuzzyCompare(line.x - m, from.x, 1e-4)
        fuzzyCompare(line.y - m, from.y, 1e-4)
        fuzzyCompare(curve.x - m, to.x, 1e-4)
        fuzzyCompare(curve.y - m, to.y, 1e-4)
        compare(curve.radiusX, 50)
        compare(curve.useLargeArc, large)
        compare(curve.direction, clockwise ? PathArc.Clockwise : PathArc.Counterclockwise)
    }

    function test_endless_arc_follows_the_clock() {
        // Hidden, so the frame clock does not move t under the test.
        const s = createTemporaryObject(spinner_component, test_case, { indeterminate: true, visible: false })
        s.t = 0
        fuzzyCompare(s.start, 0, 1e-9)
        fuzzyCompare(s.span, 0.2, 1e-9)
        compare_path(s, 0, 0.2, false, true)
        fuzzyCompare(s.arc.pathElements[0].x, 52, 1e-4)  // the top centre
        fuzzyCompare(s.arc.pathElements[0].y, 2, 1e-4)

        s.t = 375
        fuzzyCompare(s.start, 0.125, 1e-9)
        fuzzyCompare(s.span, 0.9999, 1e-9)
        compare_path(s, 0.125, 0.9999, true, true)

        s.t = 3000
        fuzzyCompare(s.start, 0, 1e-9)
        compare(s.value, "")
    }

    function test_progress_arc_data() {
        return [
            { tag: "0", progress: 0, span: 0, large: false, clockwise: false, value: "0" },
            { tag: "0.5", progress: 0.5, span: 0.5, large: false, clockwise: true, value: "0.5" },
            { tag: "0.5001", progress: 0.5001, span: 0.5001, large: true, clockwise: true, value: "0.5001" },
            { tag: "1", progress: 1, span: 0.9999, large: true, clockwise: true, value: "1" },
            { tag: "1.5", progress: 1.5, span: 0.9999, large: true, clockwise: true, value: "1.5" },
        ]
    }

    function test_progress_arc(data) {
        const s = createTemporaryObject(spinner_component, test_case, { progress: data.progress })
        s.t = 375  // the clock does not matter without the endless mode
        fuzzyCompare(s.start, 0, 1e-9)
        fuzzyCompare(s.span, data.span, 1e-9)
        compare_path(s, 0, data.span, data.large, data.clockwise)
        compare(s.value, data.value)
        compare(s.minimumValue, "0")
        compare(s.maximumValue, "1")
        compare(s.Accessible.role, Accessible.ProgressBar)
    }

    function test_animates_only_while_shown() {
        const s = createTemporaryObject(spinner_component, test_case, { indeterminate: true })
        tryVerify(() => s.t > 0, 2000)
        s.visible = false
        wait(50)
        const stopped_at = s.t
        wait(200)
        compare(s.t, stopped_at)
        s.visible = true
        tryVerify(() => s.t !== stopped_at, 2000)
    }
}
