import QtQuick
import QtTest
import Vurnal.Widgets

Item {
    id: scene
    width: 600
    height: 400

    Component {
        id: field_component
        TextFieldBox { width: 200; height: 32 }
    }
    Component {
        id: spy_component
        SignalSpy {}
    }
    Component {
        id: sink_component
        Item { width: 10; height: 10; activeFocusOnTab: true }
    }

    TestCase {
        name: "TextFieldBox"
        when: windowShown

        function create(props) {
            const field = createTemporaryObject(field_component, scene, props)
            verify(field)
            return field
        }
        function spy(target, signal_name) {
            return createTemporaryObject(spy_component, scene, { target: target, signalName: signal_name })
        }
        function focus_elsewhere() {
            const sink = createTemporaryObject(sink_component, scene)
            sink.forceActiveFocus()
            return sink
        }

        function test_clear_button_condition_data() {
            return [
                { tag: "focused editable text", text: "ab", type: 0, enabled: true, read_only: false, focused: true, shown: true },
                { tag: "focused number", text: "12", type: 2, enabled: true, read_only: false, focused: true, shown: true },
                { tag: "empty", text: "", type: 0, enabled: true, read_only: false, focused: true, shown: false },
                { tag: "not focused", text: "ab", type: 0, enabled: true, read_only: false, focused: false, shown: false },
                { tag: "read-only", text: "ab", type: 0, enabled: true, read_only: true, focused: true, shown: false },
                { tag: "password", text: "ab", type: 1, enabled: true, read_only: false, focused: true, shown: false },
                { tag: "disabled", text: "ab", type: 0, enabled: false, read_only: false, focused: true, shown: false },
            ]
        }
        function test_clear_button_condition(data) {
            const field = create({ text: data.text, input_type: data.type, enabled: data.enabled, read_only: data.read_only })
            if (data.focused) field.focus_input()
            compare(field.clear_shown, data.shown)
            compare(field.clear_button.active, data.shown)
        }

        function test_typing_and_clearing() {
            const field = create({ placeholder_text: "Szukaj" })
            const edited = spy(field, "edited")
            compare(field.edit_area.placeholder.text, "Szukaj")
            field.focus_input()
            verify(!field.clear_shown)
            keyClick(Qt.Key_A)
            compare(field.text, "a")
            compare(edited.count, 1)
            compare(edited.signalArguments[0][0], "a")
            compare(field.edit_area.placeholder.text, "")
            verify(field.clear_shown)

            mouseClick(field.clear_button.item)
            compare(field.text, "")
            compare(edited.count, 2)
            compare(edited.signalArguments[1][0], "")
            verify(field.has_focus)
            verify(!field.clear_shown)
            compare(field.edit_area.placeholder.text, "Szukaj")
        }

        function test_host_binding_and_set_value() {
            const field = create({ text: "start" })
            const edited = spy(field, "edited")
            field.text = "from host"
            compare(field.edit_area.input.text, "from host")
            compare(edited.count, 0)
            field.set_value("")
            compare(field.text, "")
            compare(edited.count, 1)
            compare(edited.signalArguments[0][0], "")
        }

        function test_number_field_takes_only_digits() {
            const field = create({ input_type: 2 })
            field.focus_input()
            keyClick(Qt.Key_1)
            keyClick(Qt.Key_X)
            keyClick(Qt.Key_2)
            compare(field.text, "12")
        }

        function test_key_handler_can_consume_keys() {
            const field = create({})
            const accepted = spy(field, "accepted")
            field.key_pressed.connect(function (event) { if (event.key === Qt.Key_B) event.accepted = true })
            field.focus_input()
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_B)
            keyClick(Qt.Key_C)
            compare(field.text, "ac")
            keyClick(Qt.Key_Return)
            compare(accepted.count, 1)
            compare(accepted.signalArguments[0][0], "ac")
        }

        function test_password_reveal() {
            const field = create({ input_type: 1 })
            const input = field.edit_area.input
            field.focus_input()
            verify(!field.reveal_button.active)
            keyClick(Qt.Key_X)
            verify(field.reveal_button.active)
            compare(input.echoMode, TextInput.Password)

            mouseClick(field.reveal_button.item)
            verify(field.password_revealed)
            compare(input.echoMode, TextInput.Normal)
            verify(field.has_focus)
            mouseClick(field.reveal_button.item)
            verify(!field.password_revealed)
            compare(input.echoMode, TextInput.Password)

            // Emptying the field while revealed keeps the state; typing again shows it in clear.
            mouseClick(field.reveal_button.item)
            keyClick(Qt.Key_Backspace)
            verify(!field.reveal_button.active)
            keyClick(Qt.Key_Y)
            verify(field.reveal_button.active)
            verify(field.reveal_button.item.revealed)
            compare(input.echoMode, TextInput.Normal)

            // Leaving the field masks the password again.
            focus_elsewhere()
            verify(!field.reveal_button.active)
            verify(!field.password_revealed)
            compare(input.echoMode, TextInput.Password)
            field.focus_input()
            verify(field.reveal_button.active)
            verify(!field.reveal_button.item.revealed)
        }

        function test_text_fields_have_no_reveal_button() {
            const field = create({ text: "abc", input_type: 0 })
            field.focus_input()
            verify(!field.reveal_button.active)
        }

        function test_context_menu_entries_data() {
            return [
                { tag: "empty editable", text: "", read_only: false, cut: true, copy: false, paste: true, select_all: false },
                { tag: "filled editable", text: "abc", read_only: false, cut: true, copy: true, paste: true, select_all: true },
                { tag: "filled read-only", text: "abc", read_only: true, cut: false, copy: true, paste: false, select_all: true },
                { tag: "empty read-only", text: "", read_only: true, cut: false, copy: false, paste: false, select_all: false },
            ]
        }
        function test_context_menu_entries(data) {
            const field = create({ text: data.text, read_only: data.read_only })
            const menu = field.edit_area.menu
            compare(menu.cut_item.text, "Cut")
            compare(menu.copy_item.text, "Copy")
            compare(menu.paste_item.text, "Paste")
            compare(menu.select_all_item.text, "Select All")
            compare(menu.cut_item.enabled, data.cut)
            compare(menu.copy_item.enabled, data.copy)
            compare(menu.paste_item.enabled, data.paste)
            compare(menu.select_all_item.enabled, data.select_all)
        }

        function test_context_menu_opens_on_right_click_and_not_when_disabled() {
            const field = create({ text: "abc" })
            mouseClick(field, 40, 16, Qt.RightButton)
            tryCompare(field.edit_area.menu, "opened", true)
            field.edit_area.menu.close()
            tryCompare(field.edit_area.menu, "visible", false)

            const disabled = create({ text: "abc", enabled: false, y: 50 })
            mouseClick(disabled, 40, 16, Qt.RightButton)
            wait(50)
            verify(!disabled.edit_area.menu.visible)
        }

        function test_context_menu_actions() {
            const source = create({ text: "Kowalski" })
            const target = create({ y: 50 })
            const edited = spy(source, "edited")
            const target_edited = spy(target, "edited")

            source.edit_area.menu.select_all_item.triggered()
            compare(source.edit_area.input.selectedText, "Kowalski")
            source.edit_area.menu.copy_item.triggered()
            source.edit_area.menu.cut_item.triggered()
            compare(source.text, "")
            compare(edited.count, 1)
            compare(edited.signalArguments[0][0], "")

            target.focus_input()
            target.edit_area.menu.paste_item.triggered()
            compare(target.text, "Kowalski")
            compare(target_edited.count, 1)
        }

        function test_cursor_stays_in_view() {
            const field = create({ text: "Bardzo długi tekst, który nie mieści się w polu tekstowym ani trochę" })
            const area = field.edit_area
            const input = area.input
            field.focus_input()
            verify(input.width > area.width)

            input.cursorPosition = input.text.length
            compare(input.x, area.width - input.width - 1)

            input.cursorPosition = 0
            compare(input.x, 0)

            input.cursorPosition = 30
            const cx = input.x + input.cursorRectangle.x
            verify(cx >= 24 && cx <= area.width - 25, "cursor at " + cx)

            const short_field = create({ text: "abc", y: 50 })
            short_field.focus_input()
            short_field.edit_area.input.cursorPosition = 3
            compare(short_field.edit_area.input.x, 0)
        }

        function test_focusing_the_field_focuses_its_input() {
            const field = create({})
            field.forceActiveFocus()
            verify(field.edit_area.input.activeFocus)
            verify(field.has_focus)
            compare(field.visual_state, 2)
        }

        function test_accessibility() {
            const field = create({ placeholder_text: "Hasło", input_type: 1, read_only: true })
            compare(field.Accessible.role, Accessible.EditableText)
            compare(field.Accessible.description, "Hasło")
            verify(field.Accessible.readOnly)
            verify(field.Accessible.passwordEdit)
        }

        function test_minimum_size() {
            const field = createTemporaryObject(Qt.createComponent("qrc:/qt/qml/Vurnal/Widgets/TextFieldBox.qml"), scene)
            verify(field.implicitWidth >= 160)
            verify(field.implicitHeight >= 32)
        }
    }
}
