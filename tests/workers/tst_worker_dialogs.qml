import QtQuick
import QtTest
import Vurnal.Globals
import Vurnal.Workers
import Vurnal.Widgets

Item {
    id: root
    width: 1280
    height: 800

    // The window's own background, as the program's window paints it.
    Rectangle {
        anchors.fill: parent
        color: ThemeMode.dark ? "#333333" : "#CCCBC9"
    }

    Item {
        id: host
        x: 235
        y: 20
        width: root.width - 235
        height: root.height - 20
        WorkersPage {
            id: page
            page_width: host.width
            page_height: host.height
            main_window_width: root.width
            main_window_height: root.height
        }
    }

    function worker(first, last, position, department, tags) {
        return { first_name: first, last_name: last, position: position, department: department, tags: tags || [] }
    }

    readonly property var staff: [
        worker("Zofia", "Nowak", "Magazynier", "Logistyka", ["0001112223"]),
        worker("adam", "Kowalski", "Kierowca", "Transport", []),
        worker("Łukasz", "Żółć", "Spawacz", "Łódź", ["0004445556", "0007778889"]),
        worker("Beata", "Ząbek", "Księgowa", "Finanse", ["0009990001"])
    ]

    function calls_named(name) {
        return fixture.calls.filter((c) => c.name === name).map((c) => c.args)
    }

    function row_index_of(first_name) {
        for (let i = 0; i < WorkersState.worker_rows.count; ++i)
            if (WorkersState.worker_rows.get(i).first_name === first_name) return i
        return -1
    }

    TestCase {
        name: "WorkerDialogs"
        when: windowShown

        function init() {
            fixture.set_workers(root.staff)
            fixture.clear_calls()
            UiTexts.btn_cancel = "Anuluj"
            root.Window.window.height = 800
        }

        function cleanup() {
            for (const d of [page.add_worker_dialog, page.edit_worker_dialog, page.delete_worker_dialog])
                if (d) d.close()
        }

        function open_add() {
            mouseClick(page.add_button)
            const d = page.add_worker_dialog
            verify(d)
            tryCompare(d, "opened", true)
            return d
        }

        function open_on(first_name, button, property_name) {
            WorkersState.selected_worker_row = root.row_index_of(first_name)
            mouseClick(button)
            const d = page[property_name]
            verify(d)
            tryCompare(d, "opened", true)
            return d
        }

        // The dialog is gone once closed; a destroyed one reads as closed too.
        function wait_closed(d) {
            tryVerify(() => { try { return d.visible !== true } catch (e) { return true } })
        }

        function type_into(row, text) {
            mouseClick(row.field)
            for (const ch of text) keyClick(ch)
        }

        function test_add_validates_both_names_then_sends_the_four_texts() {
            const d = open_add()
            verify(d.key_scope.activeFocus)
            keyClick(Qt.Key_Return)
            verify(d.first_name_missing && d.last_name_missing)
            compare(d.first_name_row.border.color, Qt.rgba(1, 87 / 255, 34 / 255, 1))
            compare(calls_named("add_worker"), [])
            type_into(d.first_name_row, "Jan")
            keyClick(Qt.Key_Return)
            verify(!d.first_name_missing)
            verify(d.last_name_missing)
            compare(d.first_name_row.border.color, Qt.rgba(0, 0, 0, 0))
            verify(d.opened)
            // Blanks are a name; position and department stay as typed.
            type_into(d.last_name_row, "  ")
            type_into(d.position_row, "C++ dev, 2'")
            mouseClick(d.confirm_button)
            compare(calls_named("add_worker"), [["Jan", "  ", "C++ dev, 2'", ""]])
            wait_closed(d)
            tryCompare(page, "add_worker_dialog", null)
            verify(root.row_index_of("Jan") >= 0)
        }

        function test_names_keep_only_letters_digits_spaces_hyphens_and_dots_data() {
            return [
                { tag: "apostrophe and bang", typed: "O'Brien-Smith!", kept: "OBrien-Smith" },
                { tag: "digits, dots, spaces", typed: "Jan 2. Kos", kept: "Jan 2. Kos" },
                { tag: "underscore and comma", typed: "a_b,c", kept: "abc" }
            ]
        }
        function test_names_keep_only_letters_digits_spaces_hyphens_and_dots(data) {
            const d = open_add()
            type_into(d.last_name_row, data.typed)
            compare(d.last_name_row.field.text, data.kept)
            compare(TextTools.filter_name_text("Źdźbło Łąka-Ó.\t_"), "Źdźbło Łąka-Ó.")
        }

        function test_escape_and_cancel_close_without_sending_data() {
            return [{ tag: "escape", escape: true }, { tag: "cancel button", escape: false }]
        }
        function test_escape_and_cancel_close_without_sending(data) {
            for (const kind of ["add", "edit", "delete"]) {
                const d = kind === "add" ? open_add()
                        : open_on("Beata", kind === "edit" ? page.edit_button : page.delete_button, kind + "_worker_dialog")
                if (data.escape) keyClick(Qt.Key_Escape)
                else mouseClick(d.cancel_button.item)
                wait_closed(d)
            }
            compare(fixture.calls, [])
        }

        // Without a cancel text Escape confirms like Return, except in the
        // delete dialog, where it only closes.
        function test_escape_without_a_cancel_text_data() {
            return [
                { tag: "add", kind: "add", call: "add_worker" },
                { tag: "edit", kind: "edit", call: "edit_worker" },
                { tag: "delete", kind: "delete", call: "" },
            ]
        }
        function test_escape_without_a_cancel_text(data) {
            UiTexts.btn_cancel = ""
            const d = data.kind === "add" ? open_add()
                    : open_on("Beata", data.kind === "edit" ? page.edit_button : page.delete_button, data.kind + "_worker_dialog")
            verify(!d.has_cancel)
            verify(!d.cancel_button.item)
            // The lone confirm button stands in the middle of the row.
            compare(d.confirm_button.x, (d.content_width - d.confirm_button.width) / 2)
            if (data.kind === "add") {
                type_into(d.first_name_row, "Ewa")
                type_into(d.last_name_row, "Lis")
            }
            keyClick(Qt.Key_Escape)
            wait_closed(d)
            compare(fixture.calls.map((c) => c.name), data.call === "" ? [] : [data.call])
            compare(fixture.stored_count(), data.kind === "add" ? 5 : 4)
        }

        function test_edit_changes_the_worker_it_was_opened_for() {
            const d = open_on("Beata", page.edit_button, "edit_worker_dialog")
            compare(d.first_name_row.field.text, "Beata")
            compare(d.department_row.field.text, "Finanse")
            const beata = WorkersState.worker_rows.get(root.row_index_of("Beata")).id
            // The rows move under the open dialog: another worker now stands at the selected index.
            WorkersState.sort_workers(0, true)
            verify(WorkersState.worker_rows.get(WorkersState.selected_worker_row).first_name !== "Beata")
            d.first_name_row.field.set_value("")
            keyClick(Qt.Key_Return)
            verify(d.first_name_missing)
            compare(calls_named("edit_worker"), [])
            d.first_name_row.field.set_value("Beatrycze")
            d.take_focus()
            keyClick(Qt.Key_Return)
            compare(calls_named("edit_worker"), [[beata, "Beatrycze", "Ząbek", "Księgowa", "Finanse"]])
            compare(fixture.stored(beata).first_name, "Beatrycze")
            compare(fixture.stored_count(), 4)
            wait_closed(d)
        }

        function test_delete_removes_the_worker_it_was_opened_for_data() {
            return [
                { tag: "delete button", how: "button" },
                { tag: "return key", how: Qt.Key_Return },
                { tag: "delete key", how: Qt.Key_Delete }
            ]
        }
        function test_delete_removes_the_worker_it_was_opened_for(data) {
            const d = open_on("Łukasz", page.delete_button, "delete_worker_dialog")
            compare(d.first_name_row.field.text, "Łukasz")
            verify(d.first_name_row.field.read_only)
            const lukasz = WorkersState.worker_rows.get(WorkersState.selected_worker_row).id
            WorkersState.sort_workers(0, true)
            if (data.how === "button") mouseClick(d.confirm_button)
            else keyClick(data.how)
            compare(calls_named("delete_worker"), [[lukasz, "Łukasz Żółć"]])
            compare(fixture.stored(lukasz), {})
            compare(fixture.stored_count(), 3)
            wait_closed(d)
        }

        function test_worker_without_cards_is_still_asked_for() {
            const d = open_on("adam", page.delete_button, "delete_worker_dialog")
            compare(calls_named("delete_worker"), [])
            compare(d.last_name_row.field.text, "Kowalski")
            mouseClick(d.confirm_button)
            compare(calls_named("delete_worker").length, 1)
        }

        function test_delete_key_does_not_confirm_add_or_edit() {
            const d = open_on("Beata", page.edit_button, "edit_worker_dialog")
            keyClick(Qt.Key_Delete)
            verify(d.opened)
            compare(fixture.calls, [])
        }

        function test_reopening_replaces_the_dialog_of_its_kind_only() {
            const add = open_add()
            // The page beneath a modal dialog takes no click; the page opens the second kind itself.
            WorkersState.selected_worker_row = root.row_index_of("Zofia")
            mouseClick(page.edit_button)
            compare(page.edit_worker_dialog, null)
            page.open_edit_worker_dialog()
            const edit = page.edit_worker_dialog
            verify(edit)
            tryCompare(edit, "opened", true)
            verify(add.opened)
            mouseClick(page.add_button)
            compare(page.add_worker_dialog, add)
            page.open_add_worker_dialog()
            verify(page.add_worker_dialog !== add)
            wait_closed(add)
            verify(edit.opened)
        }

        function test_dialog_is_centred_and_scrolls_in_a_low_window() {
            const d = open_add()
            const p = d.parent.mapToItem(root, d.x, d.y)
            compare(p.x + d.width / 2, root.width / 2)
            compare(p.y + d.height / 2, root.height / 2)
            compare(d.height, d.preferred_height)
            verify(!d.scroll_panel.v_bar_visible)
            compare(d.confirm_button.width, 191)
            compare(d.cancel_button.item.width, 191)
            d.close()
            root.Window.window.height = 300
            const low = open_add()
            compare(low.height, 260)
            verify(low.scroll_panel.v_bar_visible)
        }

        function test_screenshots_of_the_dialogs_data() {
            return [{ tag: "light", dark: false }, { tag: "dark", dark: true }]
        }
        function test_screenshots_of_the_dialogs(data) {
            fixture.set_dark(data.dark)
            WidgetTheme.dark = ThemeMode.dark
            compare(ThemeMode.dark, data.dark)
            WorkersState.selected_worker_row = 2
            const shots = [["add", page.add_button], ["edit", page.edit_button], ["delete", page.delete_button]]
            for (const [kind, button] of shots) {
                mouseClick(button)
                const d = page[kind + "_worker_dialog"]
                tryCompare(d, "opened", true)
                if (kind === "add") {
                    keyClick(Qt.Key_Return)  // show the error frames
                    d.position_row.field.set_value("Spawacz")
                }
                wait(300)
                verify(fixture.grab(page, kind + "_worker_dialog" + (data.dark ? "_dark" : "")) !== "")
                d.close()
                wait_closed(d)
            }
            fixture.set_dark(false)
            WidgetTheme.dark = false
        }
    }
}
