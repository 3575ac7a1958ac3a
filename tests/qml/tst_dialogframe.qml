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

        function test_escape_only_ever_cancels_data() {
            return [
                { tag: "with a Cancel button", cancel_text: "Anuluj", delete_confirms: false },
                { tag: "without a Cancel button", cancel_text: "", delete_confirms: false },
                { tag: "when Delete confirms", cancel_text: "Anuluj", delete_confirms: true }
            ]
        }
        function test_escape_only_ever_cancels(data) {
            const d = open_frame({ cancel_text: data.cancel_text, delete_key_confirms: data.delete_confirms })
            compare(d.has_cancel, data.cancel_text !== "")
            const confirmed = spy(d, "confirm")
            const cancelled = spy(d, "cancel")
            keyClick(Qt.Key_Delete)
            compare(confirmed.count, data.delete_confirms ? 1 : 0)
            keyClick(Qt.Key_Escape)
            compare(cancelled.count, 1)
            keyClick(Qt.Key_Return)
            compare(confirmed.count, data.delete_confirms ? 2 : 1)
            // Also from inside a field that has the focus.
            mouseClick(d.field)
            verify(d.field.has_focus)
            keyClick(Qt.Key_Escape)
            compare(cancelled.count, 2)
            compare(confirmed.count, data.delete_confirms ? 2 : 1)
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
}
