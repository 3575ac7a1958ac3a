import QtQuick
import QtTest
import Vurnal.Widgets

Item {
    id: scene
    width: 600
    height: 600

    Component {
        id: button_component
        ActionButton { x: 10; y: 10; width: 120; height: 32; text: "Dodaj" }
    }
    Component {
        id: check_component
        CheckBox { x: 10; y: 60; text: "Anonimizowana" }
    }
    Component {
        id: header_component
        DialogHeader { width: 200 }
    }
    Component {
        id: header_cell_component
        TableHeaderCell {}
    }
    Component {
        id: cell_component
        DataTableCell { width: 100; height: 30 }
    }
    Component {
        id: progress_component
        ProgressIndicator { width: 300; height: 6 }
    }
    Component {
        id: nav_component
        NavButton { x: 10; y: 200; width: 190; height: 40; text: "Zdarzenia" }
    }
    Component {
        id: frame_component
        TablePageFrame {
            width: 300
            height: 200
            columns: [{ title: "Znacznik", width: 200 }, { title: "Pracownik", width: 200 }]
            viewport_width: 400
            viewport_height: 600
            Rectangle { width: 400; height: 600; color: "#eee" }
        }
    }
    Component {
        id: spy_component
        SignalSpy {}
    }
    // Records the keys that a child passes on.
    Component {
        id: key_sink_component
        FocusScope {
            property var passed: []
            width: 300; height: 100
            Keys.onPressed: (event) => passed.push(event.key)
        }
    }

    TestCase {
        name: "Controls"
        when: windowShown

        function spy(target, signal_name) {
            return createTemporaryObject(spy_component, scene, { target: target, signalName: signal_name })
        }

        function test_action_button_keys_and_pointer() {
            const sink = createTemporaryObject(key_sink_component, scene)
            const button = createTemporaryObject(button_component, sink)
            const clicked = spy(button, "clicked")
            mouseClick(button)
            compare(clicked.count, 1)
            verify(button.has_focus)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            compare(clicked.count, 3)
            keyClick(Qt.Key_Left)
            keyClick(Qt.Key_A)
            compare(clicked.count, 3)
            compare(sink.passed, [Qt.Key_Left, Qt.Key_A])
        }

        function test_disabled_action_button() {
            const button = createTemporaryObject(button_component, scene, { enabled: false })
            const clicked = spy(button, "clicked")
            mouseMove(button)
            mouseClick(button)
            button.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(clicked.count, 0)
            compare(button.visual_state, 1)
            verify(!button.hovered)
            // Nor does an assistive tool's press.
            button.Accessible.pressAction()
            compare(clicked.count, 0)
            compare(button.Accessible.role, Accessible.Button)
            compare(button.Accessible.name, "Dodaj")
        }

        function test_action_button_looks_data() {
            const c = WidgetTheme.rgba
            return [
                { tag: "normal light", state: 0, checked: false, dark: false, face: c(255, 255, 255, 179), caption: c(0, 0, 0, 230) },
                { tag: "hovered checked", state: 3, checked: true, dark: false, face: WidgetTheme.with_opacity(WidgetTheme.accent, 0.9), caption: c(255, 255, 255, 255) },
                { tag: "pressed dark", state: 2, checked: false, dark: true, face: c(255, 255, 255, 8), caption: c(255, 255, 255, 201) },
                { tag: "disabled checked dark", state: 1, checked: true, dark: true, face: c(255, 255, 255, 41), caption: c(255, 255, 255, 135) },
            ]
        }
        function test_action_button_looks(data) {
            const button = createTemporaryObject(button_component, scene)
            compare(Qt.colorEqual(button.face_color_for(data.state, data.checked, data.dark), data.face), true)
            compare(Qt.colorEqual(button.caption_color_for(data.state, data.checked, data.dark), data.caption), true)
        }

        function test_action_button_without_caption_keeps_minimum_size() {
            const button = createTemporaryObject(Qt.createComponent("qrc:/qt/qml/Vurnal/Widgets/ActionButton.qml"), scene)
            compare(button.implicitWidth, 32)
            compare(button.implicitHeight, 32)
        }

        function test_check_box_toggling() {
            const sink = createTemporaryObject(key_sink_component, scene)
            const box = createTemporaryObject(check_component, sink)
            const toggled = spy(box, "toggled")
            mouseClick(box)
            verify(box.checked)
            compare(toggled.count, 1)
            verify(box.tick.visible)
            keyClick(Qt.Key_Space)
            verify(!box.checked)
            compare(toggled.count, 2)
            // Return and Enter toggle too; Escape and letters go on to the holder.
            keyClick(Qt.Key_Return)
            verify(box.checked)
            keyClick(Qt.Key_Enter)
            verify(!box.checked)
            compare(toggled.count, 4)
            keyClick(Qt.Key_Escape)
            keyClick(Qt.Key_A)
            compare(sink.passed, [Qt.Key_Escape, Qt.Key_A])
            // A holder's write is not a toggle.
            box.checked = true
            compare(toggled.count, 4)
            verify(box.tick.visible)
        }

        function test_disabled_check_box() {
            const box = createTemporaryObject(check_component, scene, { enabled: false })
            const toggled = spy(box, "toggled")
            mouseMove(box)
            mouseClick(box)
            box.forceActiveFocus()
            keyClick(Qt.Key_Space)
            box.Accessible.toggleAction()
            verify(!box.checked)
            compare(toggled.count, 0)
            compare(box.state_number, 1)
            compare(box.Accessible.role, Accessible.CheckBox)
            compare(box.Accessible.name, "Anonimizowana")
        }

        // The focus frame goes round the box and its label, clear of the
        // box, so the box stays in sight while it has the focus; it shows
        // only while the box has the focus and is enabled.
        function test_check_box_focus_frame_leaves_the_box_in_sight_data() {
            return [{ tag: "with a label", text: "Anonimizowana" }, { tag: "box alone", text: "" }]
        }
        function test_check_box_focus_frame_leaves_the_box_in_sight(data) {
            const box = createTemporaryObject(check_component, scene, { text: data.text })
            verify(!box.focus_frame.item)
            box.forceActiveFocus(Qt.TabFocusReason)
            const frame = box.focus_frame.item
            verify(frame)
            // Both rings (3 px together) lie outside the 18 px box.
            const top_left = frame.mapToItem(box.box, 0, 0)
            const bottom_right = frame.mapToItem(box.box, frame.width, frame.height)
            verify(top_left.x + 3 <= 0 && top_left.y + 3 <= 0)
            verify(bottom_right.x - 3 >= 18 && bottom_right.y - 3 >= 18)
            compare(frame.width, box.width + 2 * box.focus_margin)
            box.enabled = false
            verify(!box.focus_frame.item)
        }

        function test_check_box_without_label_is_the_box_alone() {
            const box = createTemporaryObject(check_component, scene, { text: "" })
            compare(box.width, 18)
            compare(box.height, 18)
        }

        function test_dialog_header_height() {
            const header = createTemporaryObject(header_component, scene)
            compare(header.height, 30)
            compare(header.separator_item.y, 29)
            header.title = "Bardzo długi tytuł okna, który nie mieści się w jednym wierszu nagłówka"
            compare(header.height, 30)
            header.wrap_title = true
            verify(header.title_item.lineCount > 1)
            compare(header.height, header.title_item.implicitHeight + 12)
            compare(header.separator_item.y, header.height - 1)
            compare(header.title_item.Accessible.name, header.title)
        }

        function test_table_header_cell() {
            const cell = createTemporaryObject(header_cell_component, scene, { title: "Stanowisko", cell_width: 100 })
            const clicked = spy(cell, "clicked")
            compare(cell.caption_item.x, 12)
            compare(cell.caption_item.width, 76)
            compare(cell.line_item.y, 33)
            compare(cell.height, 34)
            mouseClick(cell)
            compare(clicked.count, 1)
            cell.cell_width = 20
            compare(cell.caption_item.width, 0)
            mouseClick(cell, 5, 5)
            compare(clicked.count, 2)
        }

        function test_table_page_frame() {
            const frame = createTemporaryObject(frame_component, scene)
            const clicked = spy(frame, "header_clicked")
            compare(frame.header_cells.count, 2)
            compare(frame.header_cells.itemAt(1).title, "Pracownik")
            mouseClick(frame.header_cells.itemAt(1), 20, 10)
            compare(clicked.count, 1)
            compare(clicked.signalArguments[0][0], 1)
            verify(frame.scroll_panel.v_bar_visible && frame.scroll_panel.h_bar_visible)
            compare(frame.scroll_panel.y, 34)
            frame.scroll_panel.scroll_right()
            compare(frame.header_cells.itemAt(0).mapToItem(frame, 0, 0).x, -10)
        }

        function test_table_cell() {
            const cell = createTemporaryObject(cell_component, scene, { text: "Bardzo długie nazwisko pracownika" })
            verify(cell.text_item.truncated)
            compare(cell.text_item.width, 76)
            verify(cell.clip)
            compare(cell.text_item.textFormat, Text.PlainText)
            const plain = cell.text_item.color
            cell.highlighted = true
            verify(Qt.colorEqual(cell.text_item.color, WidgetTheme.background))
            cell.highlighted = false
            verify(Qt.colorEqual(cell.text_item.color, plain))
        }

        function test_progress_fill_data() {
            return [
                { tag: "empty", progress: 0, fill: 0 },
                { tag: "quarter", progress: 0.25, fill: 75 },
                { tag: "full", progress: 1, fill: 300 },
                { tag: "above one", progress: 1.5, fill: 300 },
                { tag: "negative", progress: -0.2, fill: 0 },
                { tag: "not a number", progress: NaN, fill: 0 },
            ]
        }
        function test_progress_fill(data) {
            const bar = createTemporaryObject(progress_component, scene, { progress: data.progress })
            compare(bar.fill_width, data.fill)
        }

        function test_focus_border_inner_radius() {
            const border = createTemporaryObject(Qt.createComponent("qrc:/qt/qml/Vurnal/Widgets/FocusBorder.qml"), scene, { radius: 2 })
            compare(border.inner_radius, 0)
            border.radius = 7
            compare(border.inner_radius, 5)
        }

        function test_navigation_button_colours_data() {
            return [
                { tag: "rest", selected: false, attention: false, alert: false, accent: false, red: false },
                { tag: "selected", selected: true, attention: false, alert: false, accent: true, red: false },
                { tag: "selected needing attention", selected: true, attention: true, alert: false, accent: true, red: false },
                { tag: "needing attention", selected: false, attention: true, alert: false, accent: false, red: true },
                { tag: "selected with alert", selected: true, attention: false, alert: true, accent: false, red: true },
            ]
        }
        function test_navigation_button_colours(data) {
            const button = createTemporaryObject(nav_component, scene,
                { selected: data.selected, needs_attention: data.attention, alert: data.alert })
            compare(Qt.colorEqual(button.color, WidgetTheme.accent), data.accent)
            compare(Qt.colorEqual(button.color, "#F1B9B0"), data.red)
            compare(Qt.colorEqual(button.foreground, data.accent ? WidgetTheme.text_on_accent : WidgetTheme.foreground), true)
        }

        function test_navigation_button_pointer() {
            const button = createTemporaryObject(nav_component, scene)
            const clicked = spy(button, "clicked")
            mouseMove(button)
            verify(Qt.colorEqual(button.color, WidgetTheme.darkened(button.base_color, 0.03)))
            mouseClick(button)
            compare(clicked.count, 1)
            button.selected = true
            mouseMove(button, 20, 20)
            verify(Qt.colorEqual(button.color, WidgetTheme.accent))
            button.content_indent = 2
            compare(button.left_padding, 6)
            button.content_indent = 20
            compare(button.caption_item.x, 20 + 36)
        }

        function test_darkening_divides_the_value() {
            const c = WidgetTheme.darkened(Qt.rgba(1, 1, 1, 0.5), 0.1)
            fuzzyCompare(c.hsvValue, 1 / 1.1, 0.005)
            fuzzyCompare(c.a, 0.5, 0.005)
        }

        function test_arrow_icon_height_follows_width_data() {
            return [
                { tag: "up", direction: "up", width: 8, height: 6 },
                { tag: "down pressed", direction: "down", width: 6, height: 4.5 },
                { tag: "left", direction: "left", width: 6, height: 8 },
                { tag: "right pressed", direction: "right", width: 4, height: 16 / 3 },
                { tag: "zero", direction: "up", width: 0, height: 0 },
            ]
        }
        function test_arrow_icon_height_follows_width(data) {
            const icon = createTemporaryObject(Qt.createComponent("qrc:/qt/qml/Vurnal/Widgets/ArrowIcon.qml"), scene,
                { direction: data.direction })
            icon.width = data.width
            fuzzyCompare(icon.height, data.height, 0.0001)
        }

        function test_dialog_layout_rules() {
            compare(DialogLayout.content_width(420), 392)
            compare(DialogLayout.button_cell_width(420), 191)
            compare(DialogLayout.button_x(420, 91), 50)
            compare(DialogLayout.scroll_towards_start(0), 0)
            compare(DialogLayout.scroll_towards_start(-25), -15)
            compare(DialogLayout.fit_length(NaN, 12), 12)
            compare(DialogLayout.fit_length(20, 12), 20)
            compare(DialogLayout.dimmed_opacity(false), 0.5)
            compare(DialogLayout.three_state(false, true), 1)
            compare(DialogLayout.three_state(true, true), 2)
            compare(DialogLayout.three_state(true, false), 0)
        }
    }
}
