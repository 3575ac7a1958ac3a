import QtQuick
import QtTest
import Vurnal.Globals
import Vurnal.Widgets
import Vurnal.Workers
import Vurnal.Tags

Item {
    id: root
    width: 1280
    height: 800

    Rectangle {
        anchors.fill: parent
        color: ThemeMode.dark ? "#333333" : "#CCCBC9"
    }
    Binding { target: WidgetTheme; property: "dark"; value: ThemeMode.dark }

    // Both pages in one place, the workers page hidden, as the window holds them.
    Item {
        id: host
        x: 235
        y: 20
        width: root.width - 235
        height: root.height - 20
        WorkersPage {
            id: workers_page
            visible: false
            page_width: host.width
            page_height: host.height
            main_window_width: root.width
            main_window_height: root.height
        }
        TagsPage {
            id: page
            page_width: host.width
            page_height: host.height
            main_window_width: root.width
            main_window_height: root.height
        }
    }

    function card(token, worker, has_events) {
        return { token: token, worker: worker || "", has_events: !!has_events }
    }

    function calls_named(name) {
        return fixture.calls.filter((c) => c.name === name).map((c) => c.args)
    }

    TestCase {
        name: "TagDialogs"
        when: windowShown

        function init() {
            UiTexts.btn_cancel = "Anuluj"
            UiTexts.placeholder_choose_worker = "— wybierz pracownika —"
            UiTexts.lbl_add_new_worker = "— dodaj nowego —"
            root.Window.window.height = 800
            TagsState.tag_filter = ""
            fixture.set_cards([root.card("00AB12CD34", "Jan Kowalski", true), root.card("00FF000001", "")])
            fixture.set_workers(["Jan Kowalski", "Anna Nowak", "Jan Kowalski"], [3, 7, 9])
            fixture.clear_calls()
        }

        function cleanup() {
            for (const d of [page.assign_dialog, page.reassign_dialog, page.delete_dialog, page.delete_blocked_dialog,
                             workers_page.add_worker_dialog])
                if (d) d.close()
            tryVerify(() => page.assign_dialog === null && page.reassign_dialog === null && page.delete_dialog === null
                      && page.delete_blocked_dialog === null && workers_page.add_worker_dialog === null)
        }

        // The dialog is gone once closed; a destroyed one reads as closed too.
        function wait_closed(d) {
            tryVerify(() => { try { return d.visible !== true } catch (e) { return true } })
        }

        function open_assign(row) {
            TagsState.selected_tag_row = row === undefined ? 1 : row
            mouseClick(page.assign_button)
            const d = page.assign_dialog
            verify(d)
            tryCompare(d, "opened", true)
            return d
        }

        function open_request(kind) {
            if (kind === "reassign") fixture.ask_reassign("00AB12CD34", "Anna Nowak")
            else if (kind === "delete") fixture.ask_delete("00FF000001")
            else fixture.report_blocked()
            const d = page[kind === "blocked" ? "delete_blocked_dialog" : kind + "_dialog"]
            verify(d)
            tryCompare(d, "opened", true)
            return d
        }

        function centre_in_window(d) {
            const p = d.parent.mapToItem(root, d.x, d.y)
            return Qt.point(p.x + d.width / 2, p.y + d.height / 2)
        }

        function pick(d, index) {
            d.worker_box.pick(index)
        }

        function test_requests_open_centred_focused_and_replace_their_kind_data() {
            return [{ tag: "reassign", kind: "reassign" }, { tag: "delete", kind: "delete" },
                    { tag: "blocked", kind: "blocked" }]
        }
        function test_requests_open_centred_focused_and_replace_their_kind(data) {
            const first = open_request(data.kind)
            compare(centre_in_window(first), Qt.point(root.width / 2, root.height / 2))
            verify(first.key_scope.activeFocus)
            // A click beside it leaves it open.
            mouseClick(root, 100, 700)
            verify(first.opened)
            const other = open_request(data.kind === "blocked" ? "delete" : "blocked")
            const second = open_request(data.kind)
            verify(second !== first)
            wait_closed(first)
            verify(second.opened)
            verify(other.opened)
            verify(second.key_scope.activeFocus)
            other.close()
        }

        function test_reassign_shows_the_question_of_the_request() {
            fixture.ask_reassign("00AB12CD34", "Anna Nowak")
            fixture.ask_reassign("00FF000001", "Jan Kowalski")
            const d = page.reassign_dialog
            tryCompare(d, "opened", true)
            compare(d.question.text, "Czy przypisać znacznik 00FF000001 do Jan Kowalski?")
            compare(d.question.font.weight, 700)
            compare(d.question.color, Qt.rgba(1, 87 / 255, 34 / 255, 1))
            compare(d.warning.color, Qt.rgba(1, 87 / 255, 34 / 255, 1))
            compare(d.question.textFormat, Text.PlainText)
            // The template follows the language.
            UiTexts.popup_reassign_tag_question = "{worker} ← {tag}?"
            compare(d.question.text, "Jan Kowalski ← 00FF000001?")
            UiTexts.popup_reassign_tag_question = "Czy przypisać znacznik {tag} do {worker}?"
            compare(d.confirm_button.x, 0)
            compare(d.cancel_button.x, 201)
            // The column lays itself out on the next frame.
            tryCompare(d, "preferred_height", 158 + d.warning.height + d.question.height)
            compare(d.height, d.preferred_height)
            verify(d.warning.lineCount > 1)
        }

        function test_keys_of_each_dialog_data() {
            return [
                { tag: "reassign return", kind: "reassign", key: Qt.Key_Return, closes: true,
                  calls: [{ name: "confirm_reassign", args: ["00AB12CD34", "Anna Nowak"] }] },
                { tag: "reassign escape", kind: "reassign", key: Qt.Key_Escape, closes: true, calls: [] },
                { tag: "reassign delete key", kind: "reassign", key: Qt.Key_Delete, closes: false, calls: [] },
                { tag: "delete return", kind: "delete", key: Qt.Key_Return, closes: true,
                  calls: [{ name: "delete_tag", args: ["00FF000001"] }] },
                { tag: "delete delete key", kind: "delete", key: Qt.Key_Delete, closes: true,
                  calls: [{ name: "delete_tag", args: ["00FF000001"] }] },
                { tag: "delete escape", kind: "delete", key: Qt.Key_Escape, closes: true, calls: [] },
                { tag: "delete letter", kind: "delete", key: Qt.Key_U, closes: false, calls: [] },
                { tag: "blocked return", kind: "blocked", key: Qt.Key_Return, closes: true, calls: [] },
                { tag: "blocked escape", kind: "blocked", key: Qt.Key_Escape, closes: true, calls: [] },
                { tag: "blocked delete key", kind: "blocked", key: Qt.Key_Delete, closes: false, calls: [] },
                { tag: "assign escape", kind: "assign", key: Qt.Key_Escape, closes: true, calls: [] },
                { tag: "assign delete key", kind: "assign", key: Qt.Key_Delete, closes: false, calls: [] }
            ]
        }
        function test_keys_of_each_dialog(data) {
            const d = data.kind === "assign" ? open_assign() : open_request(data.kind)
            keyClick(data.key)
            compare(fixture.calls, data.calls)
            if (data.closes) wait_closed(d)
            else verify(d.opened)
        }

        function test_buttons_confirm_and_cancel_data() {
            return [
                { tag: "reassign confirm", kind: "reassign", button: "confirm",
                  calls: [{ name: "confirm_reassign", args: ["00AB12CD34", "Anna Nowak"] }] },
                { tag: "reassign cancel", kind: "reassign", button: "cancel", calls: [] },
                { tag: "delete confirm", kind: "delete", button: "confirm",
                  calls: [{ name: "delete_tag", args: ["00FF000001"] }] },
                { tag: "delete cancel", kind: "delete", button: "cancel", calls: [] },
                { tag: "blocked close", kind: "blocked", button: "confirm", calls: [] }
            ]
        }
        function test_buttons_confirm_and_cancel(data) {
            const d = open_request(data.kind)
            mouseClick(data.button === "confirm" ? d.confirm_button : d.cancel_button.item)
            compare(fixture.calls, data.calls)
            wait_closed(d)
        }

        // Without a cancel text Escape confirms like Return, except in the
        // delete dialog, where it only closes.
        function test_escape_without_a_cancel_text_data() {
            return [{ tag: "reassign", kind: "reassign", call: "confirm_reassign" },
                    { tag: "delete", kind: "delete", call: "" },
                    { tag: "assign", kind: "assign", call: "assign_tag" }]
        }
        function test_escape_without_a_cancel_text(data) {
            UiTexts.btn_cancel = ""
            const d = data.kind === "assign" ? open_assign() : open_request(data.kind)
            if (data.kind === "assign") pick(d, 3)
            verify(!d.cancel_button.item)
            compare(d.confirm_button.x, 100.5)
            keyClick(Qt.Key_Escape)
            wait_closed(d)
            compare(fixture.calls.map((c) => c.name), data.call === "" ? [] : [data.call])
        }

        function test_blocked_notice_has_one_close_button() {
            const d = open_request("blocked")
            compare(d.confirm_button.label_item.text, "Zamknij")
            verify(!d.cancel_button.item)
            compare(d.confirm_button.x, 100.5)
            compare(d.message.font.weight, 700)
            compare(d.message.color, Qt.rgba(1, 87 / 255, 34 / 255, 1))
            tryCompare(d, "preferred_height", 148 + d.message.height)
            verify(d.message.lineCount >= 2)
        }

        function test_delete_dialog_look() {
            fixture.ask_delete("00FF000001")
            const d = page.delete_dialog
            tryCompare(d, "opened", true)
            compare(d.tag_line.text, "00FF000001")
            compare(d.tag_line.font.pixelSize, 14)
            compare(d.tag_line.lineCount, 1)
            compare(d.message.color, Qt.rgba(0, 0, 0, 1))
            compare(d.confirm_button.label_item.color, Qt.rgba(0, 0, 0, 1))
            compare(d.confirm_button.base_color, Qt.rgba(241 / 255, 185 / 255, 176 / 255, 1))
            // A token wider than the dialog stays on one line.
            fixture.ask_delete("X".repeat(80))
            tryCompare(page.delete_dialog, "opened", true)
            compare(page.delete_dialog.tag_line.lineCount, 1)
        }

        function test_dialog_caps_its_height_in_a_low_window() {
            root.Window.window.height = 200
            const d = open_assign()
            compare(d.preferred_height, 226)
            compare(d.height, 160)
            verify(d.scroll_panel.v_bar_visible)
        }

        function test_assign_opens_for_the_selected_card_centred() {
            const d = open_assign(0)
            compare(TagsState.tag_to_assign, "00AB12CD34")
            compare(d.tag_row.field.text, "00AB12CD34")
            verify(d.tag_row.field.read_only)
            compare(centre_in_window(d), Qt.point(root.width / 2, root.height / 2))
            verify(d.key_scope.activeFocus)
            // The token follows the global while the dialog is open.
            TagsState.tag_to_assign = "00FF000001"
            compare(d.tag_row.field.text, "00FF000001")
            // The page beneath the modal dialog takes no click: the one dialog stays, its card too.
            mouseClick(page.assign_button)
            compare(page.assign_dialog, d)
            verify(d.opened)
            compare(TagsState.tag_to_assign, "00FF000001")
            // A second opening replaces it.
            page.open_assign_dialog()
            verify(page.assign_dialog !== d)
            wait_closed(d)
            tryCompare(page.assign_dialog, "opened", true)
        }

        function test_assign_needs_a_worker() {
            const d = open_assign()
            compare(d.worker_box.current_value, "— wybierz pracownika —")
            compare(d.worker_row.border.color, Qt.rgba(0, 0, 0, 0))
            keyClick(Qt.Key_Return)
            mouseClick(d.confirm_button)
            verify(d.worker_missing)
            compare(d.worker_row.border.color, Qt.rgba(1, 87 / 255, 34 / 255, 1))
            compare(fixture.calls, [])
            verify(d.opened)
            // The add-new entry leaves the error; a worker clears it.
            pick(d, 1)
            verify(d.worker_missing)
            pick(d, 4)
            verify(!d.worker_missing)
            compare(d.worker_box.current_value, "Jan Kowalski")
        }

        // The assign dialog opens on its worker choice (the card field only
        // shows the card). The arrows and the wheel move through the workers
        // and never open the add-worker dialog; a pick with the mouse leaves
        // Return to assign, not to open the list again.
        function test_assign_by_keys_data() {
            return [
                { tag: "two Down from the placeholder", how: "keys", args: ["00FF000001", "Anna Nowak", true, 7] },
                { tag: "wheel down once", how: "wheel", args: ["00FF000001", "Jan Kowalski", true, 3] },
                { tag: "picked with the mouse", how: "mouse", args: ["00FF000001", "Jan Kowalski", true, 9] }
            ]
        }
        function test_assign_by_keys(data) {
            const d = open_assign()
            const box = d.worker_box
            verify(box.activeFocus)
            const requests = WorkersState.add_worker_seq
            if (data.how === "keys") {
                keyClick(Qt.Key_Down)
                keyClick(Qt.Key_Down)
            } else if (data.how === "wheel") {
                mouseWheel(box, 10, 10, 0, -120)
            } else {
                mouseClick(box)
                tryCompare(box.popup, "opened", true)
                tryVerify(() => box.list_view.itemAtIndex(4) !== null)
                mouseClick(box.list_view.itemAtIndex(4))
                tryCompare(box, "expanded", false)
            }
            compare(WorkersState.add_worker_seq, requests)
            verify(workers_page.add_worker_dialog === null)
            keyClick(Qt.Key_Return)
            verify(!box.expanded)
            compare(calls_named("assign_tag"), [data.args])
            wait_closed(d)
        }

        // Tab goes round the worker choice and the two buttons, inside the dialog.
        function test_assign_tab_order() {
            const d = open_assign()
            const order = [d.worker_box, d.confirm_button, d.cancel_button.item, d.worker_box]
            verify(order[0].activeFocus)
            for (let i = 1; i < order.length; ++i) {
                keyClick(Qt.Key_Tab)
                verify(order[i].activeFocus, "Tab " + i)
            }
        }

        function test_assign_sends_the_chosen_entry_with_its_worker_id_data() {
            return [
                { tag: "first of two equal names", index: 2, args: ["00FF000001", "Jan Kowalski", true, 3] },
                { tag: "second of two equal names", index: 4, args: ["00FF000001", "Jan Kowalski", true, 9] },
                { tag: "another name", index: 3, args: ["00FF000001", "Anna Nowak", true, 7] }
            ]
        }
        function test_assign_sends_the_chosen_entry_with_its_worker_id(data) {
            const d = open_assign()
            pick(d, data.index)
            d.take_focus()
            keyClick(Qt.Key_Return)
            compare(calls_named("assign_tag"), [data.args])
            wait_closed(d)
            tryCompare(page, "assign_dialog", null)
        }

        function test_placeholder_clears_the_choice() {
            const d = open_assign()
            pick(d, 3)
            compare(d.selected_worker, "Anna Nowak")
            pick(d, 0)
            compare(d.selected_worker, "")
            compare(d.worker_box.current_value, "— wybierz pracownika —")
        }

        function test_choice_keeps_its_worker_when_the_list_is_refreshed() {
            const d = open_assign()
            pick(d, 4)  // the second Jan Kowalski (id 9)
            fixture.set_workers(["Adam Lis", "Jan Kowalski", "Jan Kowalski", "Anna Nowak"], [11, 3, 9, 7])
            compare(d.worker_box.current_index, 4)
            mouseClick(d.confirm_button)
            compare(calls_named("assign_tag"), [["00FF000001", "Jan Kowalski", true, 9]])
        }

        function test_adding_a_new_worker_from_the_choice() {
            const d = open_assign()
            pick(d, 3)
            const before = WorkersState.add_worker_seq
            pick(d, 1)
            compare(WorkersState.add_worker_seq, before + 1)
            // The choice shows what it showed before; the add dialog opens centred over the tags page.
            compare(d.worker_box.current_value, "Anna Nowak")
            compare(d.selected_worker, "Anna Nowak")
            const add = workers_page.add_worker_dialog
            verify(add)
            tryCompare(add, "opened", true)
            compare(centre_in_window(add), Qt.point(root.width / 2, root.height / 2))
            add.close()
            // The worker the program then reports becomes the choice, with its id.
            fixture.report_added_worker("Jan Kowalski", 12)
            compare(d.selected_worker, "Jan Kowalski")
            compare(d.worker_box.current_value, "Jan Kowalski")
            verify(!d.new_worker_requested)
            d.assign()
            compare(calls_named("assign_tag"), [["00FF000001", "Jan Kowalski", true, 12]])
        }

        function test_a_worker_added_elsewhere_is_not_taken() {
            const d = open_assign()
            fixture.report_added_worker("Ewa Lis", 13)
            compare(d.selected_worker, "")
            compare(d.worker_box.current_value, "— wybierz pracownika —")
        }

        function test_add_worker_request_does_not_wrap() {
            const d = open_assign()
            const saved = WorkersState.add_worker_seq
            WorkersState.add_worker_seq = 2147483647
            pick(d, 1)
            compare(WorkersState.add_worker_seq, 2147483647)
            WorkersState.add_worker_seq = saved
        }

        function test_leading_entries_follow_the_language() {
            const d = open_assign()
            // The program's list still holds the old texts; the dialog shows the new ones.
            UiTexts.placeholder_choose_worker = "— choose a worker —"
            UiTexts.lbl_add_new_worker = "— add a new one —"
            compare(d.worker_box.model[0], "— choose a worker —")
            compare(d.worker_box.model[1], "— add a new one —")
            compare(d.worker_box.current_value, "— choose a worker —")
            pick(d, 0)
            mouseClick(d.confirm_button)
            verify(d.worker_missing)
            compare(fixture.calls, [])
            const before = WorkersState.add_worker_seq
            pick(d, 1)
            compare(WorkersState.add_worker_seq, before + 1)
            compare(d.selected_worker, "")
        }

        function test_assistive_roles_and_names() {
            const a = open_assign()
            compare(a.tag_row.field.Accessible.role, Accessible.EditableText)
            compare(a.tag_row.field.Accessible.name, "Znacznik")
            compare(a.worker_label.Accessible.role, Accessible.StaticText)
            compare(a.worker_label.Accessible.name, "Pracownik")
            compare(a.worker_box.Accessible.role, Accessible.ComboBox)
            compare(a.header.title_item.Accessible.name, "Przypisz znacznik")
            compare(a.confirm_button.label_item.Accessible.name, "Przypisz")
            a.close()
            const r = open_request("reassign")
            for (const t of [r.warning, r.question]) {
                compare(t.Accessible.role, Accessible.StaticText)
                compare(t.Accessible.name, t.text)
            }
            const d = open_request("delete")
            compare(d.tag_line.Accessible.name, "00FF000001")
            compare(page.tags_table.list_area.Accessible.role, Accessible.List)
            compare(page.delete_button.Accessible.role, Accessible.Button)
            compare(page.filter_label.Accessible.name, "Filtruj:")
        }

        function test_screenshots_of_the_dialogs_data() {
            return [{ tag: "light", dark: false }, { tag: "dark", dark: true }]
        }
        function test_screenshots_of_the_dialogs(data) {
            fixture.set_dark(data.dark)
            compare(ThemeMode.dark, data.dark)
            const suffix = data.dark ? "_dark" : ""
            const assign = open_assign()
            mouseClick(assign.confirm_button)  // show the error frame
            wait(300)
            verify(fixture.grab(page, "assign_tag" + suffix) !== "")
            assign.close()
            for (const kind of ["reassign", "delete", "blocked"]) {
                const d = open_request(kind)
                wait(300)
                verify(fixture.grab(page, kind + "_tag" + suffix) !== "")
                d.close()
                wait_closed(d)
            }
            fixture.set_dark(false)
        }
    }
}
