import QtQuick
import QtTest
import Vurnal.Widgets

// ConfigSlider: a drag moves the value by the pointer's travel over the
// usable track, keys and the accessible actions step it, every move is
// clamped and raises `changed` once, nothing is snapped, and a value written
// by the host raises nothing.
TestCase {
    id: test_case
    name: "ConfigSlider"
    when: windowShown
    width: 400
    height: 100
    visible: true

    Component {
        id: slider_component
        ConfigSlider { x: 10; y: 10; width: 360; height: 28; minimum: 0; maximum: 100; step: 5 }
    }
    SignalSpy { id: spy; signalName: "changed" }

    function make(props) {
        const s = createTemporaryObject(slider_component, test_case, props || {})
        spy.clear()
        spy.target = s
        return s
    }

    function test_drag_moves_by_the_travel_over_the_usable_track() {
        const s = make({ value: 50 })
        // 340 usable pixels for 100: 17 pixels are 5.
        const x0 = s.thumb_x + 10
        mousePress(s, x0, 14)
        mouseMove(s, x0 + 17, 14)
        fuzzyCompare(s.value, 55, 1e-9)
        mouseMove(s, x0 + 20, 14)
        fuzzyCompare(s.value, 50 + 20 * 100 / 340, 1e-9)  // not snapped to the step
        mouseMove(s, x0 + 1000, 14)
        compare(s.value, 100)
        mouseMove(s, x0 + 1100, 14)      // clamped again: no change, no signal
        mouseRelease(s, x0 + 1100, 14)
        compare(spy.count, 3)
        fuzzyCompare(spy.signalArguments[2][0], 100, 1e-9)
    }

    function test_keys_and_accessible_actions_step_and_clamp() {
        const s = make({ value: 97 })
        s.forceActiveFocus()
        keyClick(Qt.Key_Right)
        compare(s.value, 100)
        keyClick(Qt.Key_Up)
        compare(spy.count, 1)
        keyClick(Qt.Key_Left)
        compare(s.value, 95)
        s.access.Accessible.decreaseAction()
        compare(s.value, 90)
        s.access.Accessible.increaseAction()
        compare(s.value, 95)
        compare(spy.count, 4)
    }

    function test_accessible_value_is_a_set_value_request() {
        const s = make({ value: 50 })
        compare(s.access.minimumValue, 0)
        compare(s.access.maximumValue, 100)
        compare(s.access.stepSize, 5)
        s.access.value = 37
        compare(s.value, 37)
        compare(s.access.value, 37)
        compare(spy.count, 1)
        s.access.value = 250
        compare(s.value, 100)
        compare(s.access.value, 100)
        s.set_value_text("abc")
        s.set_value_text("")
        compare(s.value, 100)
        compare(spy.count, 2)
    }

    function test_host_writes_and_a_disabled_slider_raise_nothing() {
        const s = make({ value: 20 })
        s.value = 40
        compare(spy.count, 0)
        compare(s.access.value, 40)
        s.enabled = false
        s.step_by(1)
        s.access.value = 10
        compare(s.value, 40)
        compare(spy.count, 0)
    }

    function test_geometry_follows_the_value() {
        const s = make({ value: 25 })
        compare(s.track_length, 340)
        compare(s.thumb_x, 85)
        compare(s.thumb.width, 20)
        s.minimum = 0
        s.maximum = 10
        s.value = 10
        compare(s.thumb_x, 340)
    }
}
