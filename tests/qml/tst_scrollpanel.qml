import QtQuick
import QtTest
import Vurnal.Widgets

Item {
    id: scene
    width: 600
    height: 600

    Component {
        id: panel_component
        ScrollPanel {
            width: 200
            height: 100
            Rectangle { anchors.fill: parent; color: "#ccc" }
        }
    }
    Component {
        id: spy_component
        SignalSpy {}
    }
    // A column of focusable boxes, 40 high and 10 apart, in a panel 100
    // high; the fourth row holds a strip of its own, a sideways panel 80
    // wide with boxes 60 wide; a large item lies below the rows.
    component Key: Rectangle {
        width: 60
        height: 40
        activeFocusOnTab: true
        color: activeFocus ? "#88f" : "#ddd"
    }
    Component {
        id: keys_component
        ScrollPanel {
            id: outer
            property alias strip: strip
            property alias large: large
            property alias keys: column
            width: 200
            height: 100
            viewport_width: 200
            viewport_height: column.height
            Column {
                id: column
                spacing: 10
                Key { objectName: "k0" }
                Key { objectName: "k1" }
                Key { objectName: "k2" }
                ScrollPanel {
                    id: strip
                    width: 80
                    height: 40
                    viewport_width: 4 * 60
                    viewport_height: 40
                    Row {
                        Key { objectName: "s0" }
                        Key { objectName: "s1" }
                        Key { objectName: "s2" }
                        Key { objectName: "s3" }
                    }
                }
                Key { objectName: "k4" }
                Key { id: large; objectName: "large"; height: 300 }
            }
        }
    }

    TestCase {
        name: "ScrollPanel"
        when: windowShown

        function create(props) {
            const panel = createTemporaryObject(panel_component, scene, props)
            verify(panel)
            return panel
        }

        function test_content_that_fits_never_scrolls() {
            const panel = create({ viewport_width: 200, viewport_height: 100 })
            verify(!panel.v_bar_visible)
            verify(!panel.h_bar_visible)
            compare(panel.v_thumb, 0)
            panel.scroll_down()
            panel.scroll_right()
            verify(!panel.apply_wheel(true, -50) || panel.viewport_y === 0)
            compare(panel.viewport_x, 0)
            compare(panel.viewport_y, 0)
        }

        function test_policies_data() {
            return [
                { tag: "as needed, overflowing", v_policy: 0, height: 300, visible: true },
                { tag: "as needed, fitting", v_policy: 0, height: 50, visible: false },
                { tag: "always", v_policy: 2, height: 50, visible: true },
                { tag: "never", v_policy: 1, height: 300, visible: false },
            ]
        }
        function test_policies(data) {
            const panel = create({ v_policy: data.v_policy, viewport_width: 100, viewport_height: data.height })
            compare(panel.v_bar_visible, data.visible)
            // The bar lies over the content: the visible area stays the whole panel.
            compare(panel.visible_width, 200)
        }

        function test_arrows_stop_at_both_ends() {
            const panel = create({ viewport_width: 100, viewport_height: 125 })
            compare(panel.max_scroll_y, 25)
            panel.scroll_up()
            compare(panel.viewport_y, 0)
            panel.scroll_down()
            compare(panel.viewport_y, -10)
            panel.scroll_down()
            panel.scroll_down()
            compare(panel.viewport_y, -25)
            panel.scroll_up()
            compare(panel.viewport_y, -15)
        }

        function test_arrow_buttons_are_clickable_while_the_bar_is_hovered() {
            const panel = create({ viewport_width: 100, viewport_height: 500 })
            const bar = panel.v_bar
            verify(bar)
            mouseMove(bar, 7, 50)
            tryCompare(panel, "v_bar_active", true)
            compare(bar.end_arrow.opacity, 1)
            mouseClick(bar.end_arrow)
            compare(panel.viewport_y, -10)
            mouseClick(bar.start_arrow)
            compare(panel.viewport_y, 0)
        }

        function test_wheel_on_a_bar() {
            const panel = create({ viewport_width: 100, viewport_height: 400 })
            verify(!panel.apply_wheel(true, 0.0000005))
            compare(panel.viewport_y, 0)
            verify(panel.apply_wheel(true, -120))
            compare(panel.viewport_y, -120)
            verify(panel.apply_wheel(true, -1000))
            compare(panel.viewport_y, -300)
            verify(panel.apply_wheel(true, 5000))
            compare(panel.viewport_y, 0)
        }

        function test_thumb_length_and_position() {
            const panel = create({ viewport_width: 100, viewport_height: 300 })
            // visible 100 of 300 over a 100 px track: max(100 / 300 * 68, 16)
            compare(panel.v_thumb, 100 / 300 * 68)
            compare(panel.thumb_position(0, 200, 100, panel.v_thumb), 16)
            compare(panel.thumb_position(-200, 200, 100, panel.v_thumb), 100 - 16 - panel.v_thumb)
            compare(panel.thumb_length(100000, 100, 100), 16)
            compare(panel.thumb_length(100000, 10, 12), 12)
            compare(panel.thumb_length(0, 100, 100), 0)
        }

        function test_both_bars_shorten_each_other() {
            const panel = create({ viewport_width: 400, viewport_height: 300 })
            verify(panel.v_bar_visible && panel.h_bar_visible)
            compare(panel.v_track, 86)
            compare(panel.h_track, 186)
            compare(panel.max_scroll_y, 300 - 100)
            compare(panel.v_thumb, Math.max(100 / 300 * (86 - 32), 16))
        }

        function test_a_bar_takes_no_room_from_the_content() {
            // The horizontal bar lies over the bottom 14 px: content that fits stays unscrolled.
            const panel = create({ viewport_width: 300, viewport_height: 95 })
            verify(panel.h_bar_visible)
            verify(!panel.v_bar_visible)
            compare(panel.visible_height, 100)
            compare(panel.max_scroll_y, -5)
        }

        function test_content_kept_as_wide_as_the_visible_area() {
            const panel = create({ fit_content_width: true, viewport_height: 300 })
            verify(panel.v_bar_visible)
            verify(!panel.h_bar_visible)
            compare(panel.content_item.width, 200)
        }

        function test_thumb_drag() {
            const panel = create({ viewport_width: 100, viewport_height: 300 })
            const flicked = createTemporaryObject(spy_component, scene, { target: panel, signalName: "flicked" })
            const span = panel.v_track - 32 - panel.v_thumb
            panel.begin_drag(true, 7, 40)
            panel.drag_to(true, 7, 40 + span / 2)
            fuzzyCompare(panel.viewport_y, -100, 0.0001)
            panel.drag_to(true, 7, 40 + span * 5)
            compare(panel.viewport_y, -200)
            panel.drag_to(true, 7, -500)
            compare(panel.viewport_y, 0)
            compare(flicked.count, 3)

            // Content growing during the drag: continue from where the content is, no jump.
            panel.begin_drag(true, 7, 40)
            panel.drag_to(true, 7, 40 + span / 4)
            const before = panel.viewport_y
            panel.viewport_height = 600
            panel.drag_to(true, 7, 40 + span / 4 + 1)
            verify(Math.abs(panel.viewport_y - before) < 1)
        }

        function test_pointer_drag_on_a_bar() {
            const panel = create({ viewport_width: 100, viewport_height: 300 })
            const bar = panel.v_bar
            const span = panel.v_track - 32 - panel.v_thumb
            // Pressing off the thumb does not jump; only the pointer's travel counts.
            mousePress(bar, 7, 80)
            compare(panel.viewport_y, 0)
            mouseMove(bar, 7, 100)
            mouseRelease(bar, 7, 100)
            fuzzyCompare(panel.viewport_y, -20 * 200 / span, 0.001)
        }

        function test_offset_follows_a_shrinking_content() {
            const panel = create({ viewport_width: 100, viewport_height: 400 })
            panel.viewport_y = -300
            panel.viewport_height = 150
            compare(panel.viewport_y, -50)
        }

        // The control that takes the focus is scrolled into sight, also
        // through a panel nested in another.
        function test_focused_control_is_scrolled_into_sight() {
            const panel = createTemporaryObject(keys_component, scene)
            const strip = panel.strip
            const name = () => scene.Window.activeFocusItem ? scene.Window.activeFocusItem.objectName : ""
            const shown = (item) => {
                const p = item.mapToItem(panel, 0, 0)
                return p.x >= 0 && p.y >= 0 && p.x + item.width <= panel.width && p.y + item.height <= panel.height
            }
            panel.keys.children[0].forceActiveFocus(Qt.TabFocusReason)
            compare(panel.viewport_y, 0)
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Tab)
            compare(name(), "k2")
            // Row 2 spans 100 to 140: it comes in with 4 to spare.
            compare(panel.viewport_y, -44)
            // Tab into the strip: its last box comes in sideways, and the
            // strip in the outer panel.
            for (const key of ["s0", "s1", "s2", "s3"]) {
                keyClick(Qt.Key_Tab)
                compare(name(), key)
                verify(shown(scene.Window.activeFocusItem), key)
            }
            compare(strip.viewport_x, -160)
            // Back up: the first box of the strip and the first row.
            for (let i = 0; i < 3; ++i) keyClick(Qt.Key_Backtab)
            compare(name(), "s0")
            compare(strip.viewport_x, 0)
            for (let i = 0; i < 3; ++i) keyClick(Qt.Key_Backtab)
            compare(name(), "k0")
            compare(panel.viewport_y, 0)
            // A control taller than the view is brought in by its start and
            // then left where it is while part of it shows.
            panel.large.forceActiveFocus(Qt.TabFocusReason)
            compare(panel.viewport_y, -(panel.large.y - 4))
            panel.viewport_y -= 100
            const kept = panel.viewport_y
            panel.large.focus = false
            panel.large.forceActiveFocus(Qt.TabFocusReason)
            compare(panel.viewport_y, kept)
        }
    }
}
