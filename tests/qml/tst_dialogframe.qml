import QtQuick
import QtTest
import Vurnal.Widgets

// The shared dialog frame's keys, and every kind of popup of the widgets
// drawn at the scale of the content it opens over, centred where it belongs.
Item {
    id: scene
    width: 1000
    height: 800

    // The window's content at a UI scale, laid out in logical pixels the way
    // the main window does it.
    Item {
        id: content
        property real ui_scale: 1
        width: scene.width / ui_scale
        height: scene.height / ui_scale
        scale: ui_scale
        transformOrigin: Item.TopLeft

        Item {
            id: page
            x: 235
            y: 20
            width: content.width - 235
            height: content.height - 20
        }
    }

    Component {
        id: frame_component
        DialogFrame {
            property alias field: field
            property alias filler: filler
            title: "Dodaj pracownika"
            confirm_text: "Dodaj"
            cancel_text: "Anuluj"
            TextFieldBox { id: field; width: 300; height: 30 }
            Item { id: filler; width: 10; height: 0 }
        }
    }
    // A dialog with every kind of shared control, in reading order: a
    // read-only field (only shown), a field, a choice with an entry that acts
    // only when chosen on purpose, a check box, a second field, the buttons.
    Component {
        id: keys_component
        DialogFrame {
            property alias first: first
            property alias box: box
            property alias tick: tick
            property alias second: second
            title: "Przypisz znacznik"
            confirm_text: "Przypisz"
            cancel_text: "Anuluj"
            TextFieldBox { objectName: "shown"; width: 300; height: 30; read_only: true; text: "00A1B2C3D4" }
            TextFieldBox { id: first; objectName: "first"; width: 300; height: 30 }
            ChoiceBox {
                id: box
                objectName: "box"
                width: 300
                height: 30
                model: ["— wybierz —", "— dodaj nowego —", "Anna", "Jan"]
                step_skips: [1]
            }
            CheckBox { id: tick; objectName: "tick"; text: "Anonimizowana" }
            TextFieldBox { id: second; objectName: "second"; width: 300; height: 30 }
        }
    }
    // A dialog without fields: the focus goes to its confirm button.
    Component {
        id: question_component
        DialogFrame {
            title: "Usuń pracownika"
            confirm_text: "Usuń"
            cancel_text: "Anuluj"
            Text { text: "Czy na pewno?" }
        }
    }
    // A dialog whose worker choice opens a second dialog when its
    // "— dodaj nowego —" entry is chosen, as the card dialogs do; each
    // closes itself on Escape, Return or its buttons.
    Component {
        id: chooser_component
        DialogFrame {
            id: chooser
            property alias box: box
            property var added: null
            title: "Wykryto nowy RFID"
            confirm_text: "Dodaj"
            cancel_text: "Anuluj"
            onConfirm: close()
            onCancel: close()
            ChoiceBox {
                id: box
                objectName: "box"
                width: 300
                height: 30
                model: ["— wybierz —", "— dodaj nowego —", "Anna"]
                step_skips: [1]
                onSelected: {
                    if (current_index !== 1) return
                    chooser.added = frame_component.createObject(page)
                    chooser.added.confirm.connect(chooser.added.close)
                    chooser.added.cancel.connect(chooser.added.close)
                    chooser.added.open()
                    chooser.added.take_focus()
                }
            }
        }
    }
    Component {
        id: opener_component
        ActionButton { objectName: "opener"; x: 40; y: 200; width: 120; height: 32; text: "Dodaj" }
    }
    Component {
        id: behind_component
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            property int clicks: 0
            property int wheels: 0
            onClicked: clicks++
            onWheel: (wheel) => { wheels++ }
        }
    }
    Component {
        id: action_component
        ActionButton { text: "Generuj raport" }
    }
    Component {
        id: box_component
        ChoiceBox {
            x: 40
            y: 60
            width: 100
            height: 30
            model: ["70%", "80%", "90%", "100%", "110%", "120%", "130%", "140%", "150%"]
            current_index: 3
        }
    }
    Component {
        id: date_component
        DatePickerPopup { day: 2; month: 12; year: 2030 }
    }
    Component {
        id: field_component
        TextFieldBox { x: 40; y: 120; width: 200; height: 30; text: "Kowalski" }
    }
    Component {
        id: spy_component
        SignalSpy {}
    }

    TestCase {
        name: "DialogFrame"
        when: windowShown

        function init() {
            content.ui_scale = 1
        }

        function spy(target, signal_name) {
            return createTemporaryObject(spy_component, scene, { target: target, signalName: signal_name })
        }

        function open_frame(props) {
            const d = createTemporaryObject(frame_component, page, props || {})
            verify(d)
            d.open()
            tryCompare(d, "opened", true)
            d.take_focus()
            return d
        }

        // Where a popup is drawn in the window.
        function drawn(popup) {
            const item = popup.contentItem.parent
            const tl = item.mapToItem(null, 0, 0)
            const br = item.mapToItem(null, item.width, item.height)
            return { x: tl.x, y: tl.y, width: br.x - tl.x, height: br.y - tl.y }
        }

        // Escape cancels; a language that leaves the Cancel text empty makes
        // it confirm, except where the confirmation deletes something.
        function test_escape_data() {
            return [
                { tag: "with a Cancel button", cancel_text: "Anuluj", deletes: false, escape_confirms: false },
                { tag: "without a Cancel button", cancel_text: "", deletes: false, escape_confirms: true },
                { tag: "Cancel text emptied while open", cancel_text: "Anuluj", later: "", deletes: false, escape_confirms: true },
                { tag: "deletion with a Cancel button", cancel_text: "Anuluj", deletes: true, escape_confirms: false },
                { tag: "deletion without a Cancel button", cancel_text: "", deletes: true, escape_confirms: false }
            ]
        }
        function test_escape(data) {
            const d = open_frame({ cancel_text: data.cancel_text, confirm_deletes: data.deletes })
            if (data.later !== undefined) d.cancel_text = data.later
            compare(d.delete_key_confirms, data.deletes)
            const confirmed = spy(d, "confirm")
            const cancelled = spy(d, "cancel")
            // From a field that has the focus and from a button alike.
            mouseClick(d.field)
            verify(d.field.has_focus)
            keyClick(Qt.Key_Escape)
            d.confirm_button.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            compare(confirmed.count, data.escape_confirms ? 2 : 0)
            compare(cancelled.count, data.escape_confirms ? 0 : 2)
            // Delete confirms from a button of a deletion only (in a field
            // it edits the text).
            keyClick(Qt.Key_Delete)
            compare(confirmed.count, (data.escape_confirms ? 2 : 0) + (data.deletes ? 1 : 0))
            keyClick(Qt.Key_Return)
            compare(confirmed.count, (data.escape_confirms ? 3 : 1) + (data.deletes ? 1 : 0))
        }

        function test_cancel_button_follows_its_text() {
            const d = open_frame({ cancel_text: "" })
            verify(!d.cancel_button.item)
            compare(d.confirm_button.x, (d.content_width - d.confirm_button.width) / 2)
            d.cancel_text = "Anuluj"
            verify(d.cancel_button.item)
            compare(d.confirm_button.x, 0)
            const cancelled = spy(d, "cancel")
            mouseClick(d.cancel_button.item)
            compare(cancelled.count, 1)
        }

        function test_frame_is_centred_at_the_scale_of_its_page_data() {
            return [{ tag: "70 %", scale: 0.7 }, { tag: "100 %", scale: 1 }, { tag: "150 %", scale: 1.5 }]
        }
        function test_frame_is_centred_at_the_scale_of_its_page(data) {
            content.ui_scale = data.scale
            const d = open_frame()
            compare(d.scale, data.scale)
            const r = drawn(d)
            fuzzyCompare(r.width, 420 * data.scale, 0.01)
            fuzzyCompare(r.height, d.height * data.scale, 0.01)
            fuzzyCompare(r.x + r.width / 2, scene.width / 2, 0.5)
            fuzzyCompare(r.y + r.height / 2, scene.height / 2, 0.5)
            // A dialog taller than the window less 40 logical pixels scrolls.
            d.filler.height = 2000
            tryVerify(() => Math.abs(d.height - (scene.height / data.scale - 40)) < 0.01)
            verify(d.scroll_panel.v_bar_visible)
            fuzzyCompare(drawn(d).y, 20 * data.scale, 0.5)
            // Following a later change of the scale.
            content.ui_scale = 1.2
            fuzzyCompare(drawn(d).width, 420 * 1.2, 0.01)
            fuzzyCompare(drawn(d).y, 20 * 1.2, 0.5)
        }

        function test_choice_list_opens_under_the_box_at_its_scale_and_shows_it_scrolls() {
            content.ui_scale = 1.5
            const box = createTemporaryObject(box_component, page)
            box.open_list()
            tryCompare(box.popup, "opened", true)
            const r = drawn(box.popup)
            const bottom_left = box.mapToItem(null, 0, box.height)
            fuzzyCompare(r.width, box.width * 1.5, 0.01)
            fuzzyCompare(r.x, bottom_left.x, 0.5)
            fuzzyCompare(r.y, bottom_left.y + 2 * 1.5, 0.5)
            // Six of nine rows are shown; the bar says there is more and
            // reaches the last entry.
            const list = box.list_view
            compare(list.height, 6 * box.row_height)
            const bar = box.list_scroll_bar
            verify(bar.visible)
            verify(bar.size < 1)
            bar.position = 1 - bar.size
            tryVerify(() => list.itemAtIndex(8) !== null)
            compare(list.itemAtIndex(8).text, "150%")
            box.close_list()
        }

        function test_short_choice_list_has_no_scroll_bar() {
            const box = createTemporaryObject(box_component, page, { model: ["Tak", "Nie"], current_index: 0 })
            box.open_list()
            tryCompare(box.popup, "opened", true)
            verify(!box.list_scroll_bar.visible)
            box.close_list()
        }

        function test_date_picker_is_centred_at_the_scale_of_its_page() {
            content.ui_scale = 0.7
            const popup = createTemporaryObject(date_component, page)
            popup.open()
            tryCompare(popup, "opened", true)
            compare(popup.scale, 0.7)
            const r = drawn(popup)
            fuzzyCompare(r.width, 420 * 0.7, 0.01)
            fuzzyCompare(r.x + r.width / 2, scene.width / 2, 0.5)
            fuzzyCompare(r.y + r.height / 2, scene.height / 2, 0.5)
            popup.close()
        }

        function test_context_menu_opens_at_the_pointer_at_its_scale() {
            content.ui_scale = 1.5
            const field = createTemporaryObject(field_component, page)
            mouseClick(field, 20, 10, Qt.RightButton)
            const menu = field.edit_area.menu
            tryCompare(menu, "opened", true)
            compare(menu.scale, 1.5)
            const r = drawn(menu)
            fuzzyCompare(r.width, menu.width * 1.5, 0.01)
            const pointer = field.mapToItem(null, 20, 10)
            fuzzyCompare(r.x, pointer.x, 1)
            fuzzyCompare(r.y, pointer.y, 1)
            menu.close()
        }
    }

    TestCase {
        name: "DialogKeys"
        when: windowShown

        function init() {
            content.ui_scale = 1
        }

        function spy(target, signal_name) {
            return createTemporaryObject(spy_component, scene, { target: target, signalName: signal_name })
        }

        function open(component, props) {
            const d = createTemporaryObject(component, page, props || {})
            verify(d)
            d.open()
            tryCompare(d, "opened", true)
            return d
        }

        // The named control that holds the keyboard focus, or "" for none.
        function focused() {
            for (let i = scene.Window.activeFocusItem; i; i = i.parent)
                if (i.objectName !== "") return i.objectName
            return ""
        }

        function test_open_puts_the_focus_on_the_first_control_data() {
            return [
                { tag: "fields", component: keys_component, first: "first" },
                { tag: "no field", component: question_component, first: "confirm_button" },
                { tag: "date picker", component: date_component, first: "year_box" },
            ]
        }
        function test_open_puts_the_focus_on_the_first_control(data) {
            open(data.component)
            compare(focused(), data.first)
        }

        function test_tab_goes_round_the_dialog_in_reading_order() {
            open(keys_component)
            const order = ["first", "box", "tick", "second", "confirm_button", "cancel_button", "first"]
            compare(focused(), order[0])
            for (let i = 1; i < order.length; ++i) {
                keyClick(Qt.Key_Tab)
                compare(focused(), order[i], "Tab " + i)
            }
            for (let i = order.length - 2; i >= 0; --i) {
                keyClick(Qt.Key_Backtab)
                compare(focused(), order[i], "Shift+Tab to " + order[i])
            }
            keyClick(Qt.Key_Backtab)
            compare(focused(), "cancel_button")
        }

        // Whatever control has the focus, and however it got it, Return
        // confirms (a check box takes it to toggle itself) and Escape cancels.
        function test_return_confirms_and_escape_cancels_from_every_control_data() {
            return [
                { tag: "field typed into", how: "type" },
                { tag: "choice picked with the mouse", how: "pick" },
                { tag: "choice stepped with a key", how: "step" },
                { tag: "check box clicked", how: "tick" },
                { tag: "Cancel button reached by Tab", how: "tab" },
            ]
        }
        function test_return_confirms_and_escape_cancels_from_every_control(data) {
            const d = open(keys_component)
            const confirmed = spy(d, "confirm")
            const cancelled = spy(d, "cancel")
            if (data.how === "type") {
                keyClick(Qt.Key_A)
                compare(d.first.text, "a")
            } else if (data.how === "pick") {
                mouseClick(d.box)
                tryCompare(d.box.popup, "opened", true)
                tryVerify(() => d.box.list_view.itemAtIndex(3) !== null)
                mouseClick(d.box.list_view.itemAtIndex(3))
                tryCompare(d.box, "expanded", false)
                compare(d.box.current_value, "Jan")
                compare(focused(), "box")
            } else if (data.how === "step") {
                d.box.forceActiveFocus()
                keyClick(Qt.Key_Down)
                compare(d.box.current_value, "Anna")
            } else if (data.how === "tick") {
                mouseClick(d.tick)
                verify(d.tick.checked)
                compare(focused(), "tick")
            } else {
                for (let i = 0; i < 5; ++i) keyClick(Qt.Key_Tab)
                compare(focused(), "cancel_button")
            }
            const box_value = d.box.current_value
            keyClick(Qt.Key_Return)
            // Return on a check box toggles it; anywhere else it confirms.
            compare(confirmed.count, data.how === "tick" ? 0 : 1)
            compare(cancelled.count, 0)
            // Return neither reopened the list nor changed another control.
            verify(!d.box.expanded)
            compare(d.box.current_value, box_value)
            verify(!d.tick.checked)
            keyClick(Qt.Key_Escape)
            compare(cancelled.count, 1)
            compare(confirmed.count, data.how === "tick" ? 0 : 1)
        }

        function test_space_presses_the_focused_button_and_ticks_the_box() {
            const d = open(keys_component)
            const cancelled = spy(d, "cancel")
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Tab)
            compare(focused(), "tick")
            keyClick(Qt.Key_Space)
            verify(d.tick.checked)
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Tab)
            compare(focused(), "cancel_button")
            keyClick(Qt.Key_Space)
            compare(cancelled.count, 1)
        }

        // Space or Alt+Down opens the list; the arrows and the wheel step
        // through the entries but pass over the one that acts only when
        // chosen on purpose, which the open list still offers.
        function test_choice_keys_in_a_dialog() {
            const d = open(keys_component)
            const box = d.box
            const selected = spy(box, "selected")
            keyClick(Qt.Key_Tab)
            compare(focused(), "box")
            keyClick(Qt.Key_Down)
            compare(box.current_index, 2)
            keyClick(Qt.Key_Down)
            compare(box.current_index, 3)
            keyClick(Qt.Key_Up)
            keyClick(Qt.Key_Up)
            compare(box.current_index, 0)
            mouseWheel(box, 10, 10, 0, -120)
            compare(box.current_index, 2)
            mouseWheel(box, 10, 10, 0, 120)
            compare(box.current_index, 0)
            for (let i = 0; i < selected.count; ++i) verify(selected.signalArguments[i][0] !== "— dodaj nowego —")
            keyClick(Qt.Key_Space)
            tryCompare(box, "expanded", true)
            keyClick(Qt.Key_Escape)
            tryCompare(box, "expanded", false)
            keyClick(Qt.Key_Down, Qt.AltModifier)
            tryCompare(box, "expanded", true)
            // In the open list the arrows mark the entry; Return chooses it.
            const before = selected.count
            keyClick(Qt.Key_Down)
            compare(box.current_index, 0)
            compare(selected.count, before)
            keyClick(Qt.Key_Return)
            tryCompare(box, "expanded", false)
            compare(box.current_index, 1)
            compare(selected.signalArguments[selected.count - 1][0], "— dodaj nowego —")
        }

        // The dialog is modal to the window: beneath it nothing takes the
        // pointer, the wheel or the keys while it is open.
        function test_nothing_beneath_takes_input_while_a_dialog_is_open() {
            const behind = createTemporaryObject(behind_component, page)
            mouseClick(behind, 5, 5)
            compare(behind.clicks, 1)
            const d = open(keys_component)
            mouseClick(behind, 5, 5)
            mouseWheel(behind, 5, 5, 0, -120)
            compare(behind.clicks, 1)
            compare(behind.wheels, 0)
            compare(focused(), "first")
            d.close()
            tryCompare(d, "visible", false)
            mouseClick(behind, 5, 5)
            compare(behind.clicks, 2)
        }

        // A dialog hands the keyboard back to the control it took it from,
        // however it closes; a dialog opened over it meanwhile keeps it.
        function test_closing_gives_the_focus_back_to_the_opener_data() {
            return [
                { tag: "from a field", how: "field" },
                { tag: "with a dialog opened over it", how: "over" },
                { tag: "opener disabled meanwhile", how: "disabled" },
            ]
        }
        function test_closing_gives_the_focus_back_to_the_opener(data) {
            const button = createTemporaryObject(opener_component, page)
            button.forceActiveFocus(Qt.TabFocusReason)
            const d = open(keys_component)
            compare(focused(), "first")
            let over = null
            if (data.how === "over") {
                over = open(question_component)
                compare(focused(), "confirm_button")
            } else if (data.how === "disabled") {
                button.enabled = false
            }
            d.close()
            tryCompare(d, "visible", false)
            if (over) {
                compare(focused(), "confirm_button")
                over.close()
                tryCompare(over, "visible", false)
            }
            if (data.how === "disabled") verify(!button.activeFocus)
            else verify(button.activeFocus)
        }

        // A dialog opened by a choice list (its entry chosen with the keys or
        // the pointer) takes the keyboard like any other, although the list
        // hands the focus back to its box as it closes; closing that dialog
        // gives it back to the box, and closing the first to its opener.
        function test_dialog_opened_from_a_choice_list_takes_the_focus_data() {
            return [{ tag: "keys", keys: true }, { tag: "pointer", keys: false }]
        }
        function test_dialog_opened_from_a_choice_list_takes_the_focus(data) {
            const button = createTemporaryObject(opener_component, page)
            button.forceActiveFocus(Qt.TabFocusReason)
            const d = open(chooser_component)
            compare(focused(), "box")
            if (data.keys) {
                keyClick(Qt.Key_Space)
                tryCompare(d.box.popup, "opened", true)
                keyClick(Qt.Key_Down)
                keyClick(Qt.Key_Return)
            } else {
                mouseClick(d.box)
                tryCompare(d.box.popup, "opened", true)
                tryVerify(() => d.box.list_view.itemAtIndex(1) !== null)
                mouseClick(d.box.list_view.itemAtIndex(1))
            }
            const added = d.added
            verify(added)
            tryVerify(() => added.field.has_focus)
            tryCompare(d.box, "expanded", false)
            keyClick(Qt.Key_A)
            compare(added.field.text, "a")
            keyClick(Qt.Key_Escape)
            tryCompare(added, "visible", false)
            compare(focused(), "box")
            keyClick(Qt.Key_Escape)
            tryCompare(d, "visible", false)
            verify(button.activeFocus)
            added.destroy()
        }

        // An overlay that takes no keys leaves the focus where it was.
        function test_a_dialog_that_takes_no_keys_leaves_the_focus_alone() {
            const field = createTemporaryObject(field_component, page)
            field.focus_input()
            verify(field.has_focus)
            const d = open(question_component, { takes_keys: false })
            const confirmed = spy(d, "confirm")
            const cancelled = spy(d, "cancel")
            verify(field.has_focus)
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Escape)
            compare(confirmed.count, 0)
            compare(cancelled.count, 0)
            mouseClick(d.confirm_button)
            compare(confirmed.count, 1)
        }

        // A disabled button does nothing, also when an assistive tool
        // presses it; enabled, the same press clicks it.
        function test_disabled_buttons_ignore_the_assistive_press() {
            const button = createTemporaryObject(action_component, page, { enabled: false })
            const clicked = spy(button, "clicked")
            button.Accessible.pressAction()
            compare(clicked.count, 0)
            button.enabled = true
            button.Accessible.pressAction()
            compare(clicked.count, 1)
            const d = open(question_component)
            const confirmed = spy(d, "confirm")
            d.confirm_button.enabled = false
            d.confirm_button.Accessible.pressAction()
            compare(confirmed.count, 0)
            d.confirm_button.enabled = true
            d.confirm_button.Accessible.pressAction()
            compare(confirmed.count, 1)
        }
    }
}
