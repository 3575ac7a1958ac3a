import QtQuick
import QtTest
import Vurnal.Globals
import Vurnal.Widgets
import Vurnal.Events

Item {
    id: root
    width: 1280
    height: 800

    Rectangle {
        anchors.fill: parent
        color: ThemeMode.dark ? "#333333" : "#CCCBC9"
    }
    Binding { target: WidgetTheme; property: "dark"; value: ThemeMode.dark }
    Binding { target: WidgetTheme; property: "accent"; value: Theme.accent }
    Binding { target: WidgetTheme; property: "text_on_accent"; value: Theme.accent_foreground }

    Item {
        id: host
        x: 235
        y: 20
        width: root.width - 235
        height: root.height - 20
        EventsPage {
            id: page
            page_width: host.width
            page_height: host.height
            main_window_width: root.width
            main_window_height: root.height
        }
    }

    readonly property var names: ["Anna Nowak", "Jan Kowalski", "Zofia Żak"]

    function names_of(list) {
        return list.map((c) => c.name)
    }
    function flags() {
        const out = []
        for (let i = 0; i < EventsState.selected_workers.count; ++i) out.push(EventsState.selected_workers.get(i))
        return out
    }
    function date_of(d) {
        return [d.day, d.month, d.year]
    }

    TestCase {
        name: "EventsPopups"
        when: windowShown

        function init() {
            root.height = 800
            UiTexts.btn_cancel = "Anuluj"
            EventsState.start_date = EventsState.make_date(15, 3, 2025)
            EventsState.end_date = EventsState.make_date(31, 3, 2025)
            fixture.set_workers(root.names)
            fixture.select_workers([1])
            fixture.commands()
        }
        function cleanup() {
            for (const d of [page.worker_select_dialog, page.from_date_dialog, page.to_date_dialog]) if (d) d.close()
        }

        function open_workers() {
            mouseClick(page.workers_selector)
            const d = page.worker_select_dialog
            verify(d)
            tryCompare(d, "opened", true)
            waitForRendering(d.contentItem)   // the rows are laid out on the first frame
            return d
        }
        function row(d, i) {
            return d.rows.itemAt(i)
        }

        function test_rows_show_and_toggle_the_shared_selection() {
            const d = open_workers()
            compare(d.rows.count, 3)
            compare(row(d, 0).text, "Anna Nowak")
            verify(!row(d, 0).checked)
            verify(row(d, 1).checked)
            mouseClick(row(d, 0))
            compare(root.flags(), [1, 1, 0])
            compare(EventsState.selected_worker_count, 2)
            verify(row(d, 0).checked)
            // Every toggle saves the selection (by worker id).
            compare(fixture.saved_worker_ids(), [1, 2])
            mouseClick(row(d, 1))
            compare(root.flags(), [1, 0, 0])
            compare(fixture.saved_worker_ids(), [1])
            compare(root.names_of(fixture.commands()), [])
        }

        function test_select_all_selects_or_clears_every_worker() {
            const d = open_workers()
            verify(!d.select_all_box.checked)
            mouseClick(d.select_all_box)
            compare(root.flags(), [1, 1, 1])
            compare(EventsState.selected_worker_count, 3)
            verify(d.select_all_box.checked)
            verify(row(d, 2).checked)
            mouseClick(d.select_all_box)
            compare(root.flags(), [0, 0, 0])
            verify(!d.select_all_box.checked)
            verify(!row(d, 1).checked)
            // Rows ticked one by one make the box checked.
            for (let i = 0; i < 3; ++i) mouseClick(row(d, i))
            verify(d.select_all_box.checked)
        }

        function test_choose_applies_the_selection() {
            const d = open_workers()
            mouseClick(row(d, 2))
            // The row just ticked holds the focus; Tab leads on to "Wybierz",
            // where Return chooses.
            verify(row(d, 2).activeFocus)
            keyClick(Qt.Key_Tab)
            verify(d.confirm_button.activeFocus)
            keyClick(Qt.Key_Return)
            compare(root.flags(), [0, 1, 1])
            tryCompare(page, "worker_select_dialog", null)
            const sent = fixture.commands()
            // The reports page's table follows the shared selection too.
            compare(root.names_of(sent), ["GenerateEventTable", "GenerateReportTableMulti", "CheckDeviceTypes"])
            compare(sent[2].workers, ["Jan Kowalski", "Zofia Żak"])
            compare(EventsState.selected_worker_count, 2)
            compare(page.workers_selector.caption.text, "Wybrano 2 pracowników \u25BC")
            compare(fixture.saved_worker_ids(), [2, 3])
        }

        // The dialog opens on its own key handler. Return chooses where no
        // check box has the focus; on a focused check box it toggles that
        // box and the dialog stays open; Escape then closes it.
        function test_return_data() {
            return [
                { tag: "right after opening", tabs: 0, chooses: true, flags: [0, 1, 0] },
                { tag: "on the select-all box", tabs: 1, chooses: false, flags: [1, 1, 1] },
                { tag: "on a row", tabs: 2, chooses: false, flags: [1, 1, 0] },
                { tag: "on Wybierz", tabs: 5, chooses: true, flags: [0, 1, 0] },
            ]
        }
        function test_return(data) {
            const d = open_workers()
            verify(d.key_scope.activeFocus)
            for (let i = 0; i < data.tabs; ++i) keyClick(Qt.Key_Tab)
            keyClick(Qt.Key_Return)
            compare(root.flags(), data.flags)
            if (data.chooses) {
                tryCompare(page, "worker_select_dialog", null)
                // One worker chosen: the reports page asks for his table alone.
                compare(root.names_of(fixture.commands()),
                        ["GenerateEventTable", "GenerateReportTable", "CheckDeviceTypes"])
            } else {
                verify(d.opened)
                compare(root.names_of(fixture.commands()), [])
                keyClick(Qt.Key_Escape)
                tryCompare(page, "worker_select_dialog", null)
                compare(root.flags(), [0, 1, 0])
            }
        }

        // Cancel and Escape put back the selection the table shows.
        function test_cancel_and_escape_put_the_selection_back_data() {
            return [{ tag: "cancel button", key: false }, { tag: "escape", key: true }]
        }
        function test_cancel_and_escape_put_the_selection_back(data) {
            const d = open_workers()
            mouseClick(row(d, 0))
            mouseClick(row(d, 1))
            compare(root.flags(), [1, 0, 0])
            if (data.key) keyClick(Qt.Key_Escape)
            else mouseClick(d.cancel_button.item)
            tryCompare(page, "worker_select_dialog", null)
            compare(root.flags(), [0, 1, 0])
            compare(EventsState.selected_worker_count, 1)
            compare(fixture.saved_worker_ids(), [2])
            compare(root.names_of(fixture.commands()), [])
        }

        function test_a_long_list_scrolls_inside_the_window() {
            const many = []
            for (let i = 0; i < 60; ++i) many.push("Pracownik " + i)
            fixture.set_workers(many)
            root.height = 600
            const d = open_workers()
            tryCompare(d.list, "height", 600 - 220)
            verify(d.list.v_bar_visible)
            verify(d.height <= 600 - 40)
        }

        function test_from_picker_starts_at_the_range_and_writes_it() {
            mouseClick(page.from_button)
            const p = page.from_date_dialog
            verify(p)
            tryCompare(p, "opened", true)
            compare(p.picker.preview_text, "15.03.2025")
            compare(p.picker.month_choice.current_value, "Marzec")
            // March 2025 begins on a Saturday.
            compare(p.picker.cell_at(0, 5).day_number, 1)
            p.picker.pick_day(31)
            p.picker.month_choice.pick(3)   // April: the day is cut to the 30th
            compare(p.picker.preview_text, "30.04.2025")
            keyClick(Qt.Key_Return)
            tryCompare(page, "from_date_dialog", null)
            compare(root.date_of(EventsState.start_date), [30, 4, 2025])
            compare(root.date_of(EventsState.end_date), [31, 3, 2025])
            compare(page.from_button.text, "30-04-2025")
            compare(root.names_of(fixture.commands()), ["GenerateEventTable"])
        }

        // Escape leaves the range; where a language leaves the cancel text
        // empty it stores the picked day like "Wybierz".
        function test_escape_in_the_picker_data() {
            return [
                { tag: "with Anuluj", cancel_text: "Anuluj", end: [31, 3, 2025], sent: [] },
                { tag: "without a cancel text", cancel_text: "", end: [2, 3, 2025], sent: ["GenerateEventTable"] },
            ]
        }
        function test_escape_in_the_picker(data) {
            UiTexts.btn_cancel = data.cancel_text
            mouseClick(page.to_button)
            const p = page.to_date_dialog
            tryCompare(p, "opened", true)
            p.picker.pick_day(2)
            keyClick(Qt.Key_Escape)
            tryCompare(page, "to_date_dialog", null)
            compare(root.date_of(EventsState.end_date), data.end)
            compare(root.names_of(fixture.commands()), data.sent)
        }

        function test_pickers_are_independent_and_follow_the_range() {
            page.open_from_date_picker()
            page.open_to_date_picker()
            const from = page.from_date_dialog, to = page.to_date_dialog
            tryCompare(from, "opened", true)
            tryCompare(to, "opened", true)
            from.picker.pick_day(3)
            // The page beneath the open pickers takes no click...
            fixture.set_today(2025, 1, 20)
            mouseClick(page.previous_month_button)
            compare(from.picker.preview_text, "03.03.2025")
            compare(root.date_of(EventsState.start_date), [15, 3, 2025])
            // ...but a new range while both are open moves both to it.
            page.previous_month_button.clicked()
            compare(from.picker.preview_text, "01.12.2024")
            compare(to.picker.preview_text, "31.12.2024")
            compare(from.picker.shown_month, 12)
            to.picker.pick_day(24)
            mouseClick(to.confirm_button)
            tryCompare(page, "to_date_dialog", null)
            verify(from.opened)
            compare(root.date_of(EventsState.end_date), [24, 12, 2024])
            // A second opening replaces the picker of the same kind only.
            page.open_from_date_picker()
            verify(!from.opened)
            tryCompare(page.from_date_dialog, "opened", true)
        }

        function test_screenshots() {
            for (const dark of [false, true]) {
                fixture.set_dark(dark)
                const d = open_workers()
                wait(250)
                verify(fixture.grab(page, "worker-select-" + (dark ? "dark" : "light")) !== "")
                d.close()
                page.open_from_date_picker()
                tryCompare(page.from_date_dialog, "opened", true)
                page.from_date_dialog.picker.pick_day(18)
                wait(250)
                verify(fixture.grab(page, "date-picker-" + (dark ? "dark" : "light")) !== "")
                page.from_date_dialog.close()
            }
            fixture.set_dark(false)
        }
    }
}
