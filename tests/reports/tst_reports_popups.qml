import QtQuick
import QtTest
import Vurnal.Globals
import Vurnal.Widgets
import Vurnal.Reports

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
        ReportsPage {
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
        name: "ReportsPopups"
        when: windowShown

        function init() {
            root.height = 800
            fixture.set_dark(false)
            fixture.set_today(2025, 3, 14)
            UiTexts.btn_cancel = "Anuluj"
            SettingsState.date_format = 0
            EventsState.start_date = EventsState.make_date(7, 3, 2025)
            EventsState.end_date = EventsState.make_date(20, 4, 2025)
            fixture.set_workers(root.names)
            fixture.select_workers([1])
            fixture.commands()
        }
        function cleanup() {
            for (const d of [page.worker_select_dialog, page.from_date_dialog, page.to_date_dialog]) if (d) d.close()
        }

        function open_workers() {
            mouseClick(page.workers_button)
            const d = page.worker_select_dialog
            verify(d)
            tryCompare(d, "opened", true)
            waitForRendering(d.contentItem)   // the rows are laid out on the first frame
            return d
        }
        function row(d, i) {
            return d.rows.itemAt(i)
        }

        function test_dialog_is_centred_and_focused() {
            const d = open_workers()
            compare(d.width, 420)
            const p = d.contentItem.mapToItem(null, 0, 0)
            compare(p.x, (root.width - 420) / 2)
            compare(p.y, (root.height - d.height) / 2)
            compare(d.title, "Wybierz pracowników")
            compare(d.select_all_box.text, "Zaznacz wszystkich")
            compare(d.list.width, 392)
            verify(d.key_scope.activeFocus)
            // A second click replaces the dialog.
            const first = d
            page.open_worker_selection()
            verify(page.worker_select_dialog !== first)
            tryCompare(page.worker_select_dialog, "opened", true)
        }

        // Each tick writes the shared flag at once, counts the flags again and
        // saves the selection; the count never drifts from the flags.
        function test_ticks_write_count_and_save() {
            const d = open_workers()
            compare(d.rows.count, 3)
            compare(row(d, 1).text, "Jan Kowalski")
            verify(row(d, 1).checked)
            verify(!row(d, 0).checked)
            EventsState.selected_worker_count = 7   // a count out of step with the flags
            mouseClick(row(d, 0))
            compare(root.flags(), [1, 1, 0])
            compare(EventsState.selected_worker_count, 2)
            compare(fixture.saved_worker_ids(), [1, 2])
            // The page follows each tick at once.
            verify(page.separate_button.visible)
            compare(page.workers_button.caption.text, "Wybrano 2 pracowników \u25BC")
            mouseClick(row(d, 0))
            mouseClick(row(d, 1))
            compare(root.flags(), [0, 0, 0])
            compare(EventsState.selected_worker_count, 0)
            compare(fixture.saved_worker_ids(), [])
            compare(fixture.commands(), [])
        }

        function test_select_all_data() {
            return [
                { tag: "some chosen", chosen: [1], after: [1, 1, 1], count: 3 },
                { tag: "none chosen", chosen: [], after: [1, 1, 1], count: 3 },
                { tag: "all chosen", chosen: [0, 1, 2], after: [0, 0, 0], count: 0 },
            ]
        }
        function test_select_all(data) {
            fixture.select_workers(data.chosen)
            const d = open_workers()
            compare(d.select_all_box.checked, data.chosen.length === 3)
            mouseClick(d.select_all_box)
            compare(root.flags(), data.after)
            compare(EventsState.selected_worker_count, data.count)
            compare(d.select_all_box.checked, data.count === 3)
            for (let i = 0; i < 3; ++i) compare(row(d, i).checked, data.count === 3)
            // Rows ticked one by one make the box checked again.
            if (data.count === 0) {
                for (let i = 0; i < 3; ++i) mouseClick(row(d, i))
                verify(d.select_all_box.checked)
            }
        }

        function test_no_workers() {
            fixture.set_workers([])
            const d = open_workers()
            compare(d.rows.count, 0)
            compare(d.list.height, 2 * d.rows_inset)
            verify(!d.select_all_box.checked)
            mouseClick(d.select_all_box)
            compare(EventsState.selected_worker_count, 0)
        }

        // Choose (button or Return) hands the flags to the program.
        function test_choose_data() {
            return [{ tag: "button", key: false }, { tag: "return", key: true }]
        }
        function test_choose(data) {
            const d = open_workers()
            if (data.key) {
                // Return on the row just clicked toggles it; on "Wybierz",
                // reached by Tab, it chooses.
                mouseClick(row(d, 2))
                keyClick(Qt.Key_Return)
                verify(!row(d, 2).checked)
                keyClick(Qt.Key_Return)
                verify(row(d, 2).checked)
                keyClick(Qt.Key_Tab)
                keyClick(Qt.Key_Return)
            } else {
                mouseClick(row(d, 2))
                mouseClick(d.confirm_button)
            }
            tryCompare(page, "worker_select_dialog", null)
            const sent = fixture.commands()
            compare(root.names_of(sent), ["GenerateEventTable", "GenerateReportTableMulti", "CheckDeviceTypes"])
            compare(sent[1].workers, ["Jan Kowalski", "Zofia Żak"])
            compare(sent[2].workers, ["Jan Kowalski", "Zofia Żak"])
            compare([sent[2].from, sent[2].to], ["2025-03-07", "2025-04-20"])
            compare(fixture.saved_worker_ids(), [2, 3])
        }

        // Cancel and Escape put back the selection that the button, the
        // generate buttons and the table show; nothing is asked of the program.
        function test_cancel_and_escape_data() {
            return [{ tag: "cancel button", key: false }, { tag: "escape", key: true }]
        }
        function test_cancel_and_escape(data) {
            const d = open_workers()
            mouseClick(row(d, 0))
            mouseClick(row(d, 1))
            compare(root.flags(), [1, 0, 0])
            if (data.key) keyClick(Qt.Key_Escape)
            else mouseClick(d.cancel_button.item)
            tryCompare(page, "worker_select_dialog", null)
            compare(root.flags(), [0, 1, 0])
            compare(EventsState.selected_worker_count, 1)
            compare(page.single_worker, "Jan Kowalski")
            compare(fixture.saved_worker_ids(), [2])
            compare(fixture.commands(), [])
        }

        function test_other_keys_pass_on() {
            const d = open_workers()
            d.take_focus()
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_5)
            verify(d.opened)
            compare(root.flags(), [0, 1, 0])
        }

        function test_a_long_list_scrolls_inside_the_window() {
            const many = []
            for (let i = 0; i < 40; ++i) many.push("Pracownik " + i)
            fixture.set_workers(many)
            root.height = 700
            const d = open_workers()
            tryCompare(d.list, "height", 700 - 220)
            verify(d.list.v_bar_visible)
            verify(d.height <= 700 - 40)
        }

        // ---- date pickers ----

        function open_picker(button, name) {
            mouseClick(page[button])
            const p = page[name]
            verify(p)
            tryCompare(p, "opened", true)
            waitForRendering(p.contentItem)
            return p
        }

        function test_pickers_start_at_their_range_day() {
            const from = open_picker("from_button", "from_date_dialog")
            compare(from.picker.preview_text, "07.03.2025")
            compare(from.picker.month_choice.current_value, "Marzec")
            compare(from.picker.year_choice.current_value, "2025")
            compare(from.title, "Wybierz datę")
            compare(from.width, 420)
            verify(from.key_scope.activeFocus)
            // The page beneath the open picker takes no click.
            mouseClick(page.to_button)
            verify(!(page.to_date_dialog && page.to_date_dialog.opened))
            // Both pickers can be open at once.
            page.open_to_date_picker()
            const to = page.to_date_dialog
            tryCompare(to, "opened", true)
            verify(from.opened && to.opened)
            compare(to.picker.preview_text, "20.04.2025")
            compare(to.picker.month_choice.current_value, "Kwiecień")
        }

        // Six rows of seven cells; day 1 under its weekday; blanks around.
        function test_month_grid_data() {
            return [
                { tag: "January 2024", m: 1, y: 2024, first: 0, days: 31 },
                { tag: "February 2024", m: 2, y: 2024, first: 3, days: 29 },
                { tag: "February 2023", m: 2, y: 2023, first: 2, days: 28 },
                { tag: "February 2000", m: 2, y: 2000, first: 1, days: 29 },
                { tag: "February 2021", m: 2, y: 2021, first: 0, days: 28 },
                { tag: "April 2004", m: 4, y: 2004, first: 3, days: 30 },
                { tag: "March 2026", m: 3, y: 2026, first: 6, days: 31 },
                { tag: "December 2026", m: 12, y: 2026, first: 1, days: 31 },
                { tag: "January 2000", m: 1, y: 2000, first: 5, days: 31 },
            ]
        }
        function test_month_grid(data) {
            EventsState.start_date = EventsState.make_date(1, data.m, data.y)
            const p = open_picker("from_button", "from_date_dialog")
            const pk = p.picker
            compare(pk.days_in_month, data.days)
            compare(pk.first_weekday, data.first)
            compare(pk.day_cells.count, 42)
            for (let i = 0; i < 42; ++i) {
                const n = i - data.first + 1
                compare(pk.day_cells.itemAt(i).day_number, n >= 1 && n <= data.days ? n : 0)
            }
            compare(pk.cell_at(0, data.first).label.text, "1")
            // Cells of one row 2 apart, rows 2 apart, 34 high; numbers right-aligned.
            const a = pk.cell_at(1, 0), b = pk.cell_at(1, 1), below = pk.cell_at(2, 0)
            compare(b.x - a.x - a.width, 2)
            compare(below.y - a.y, 36)
            compare(a.height, 34)
            compare(a.label.horizontalAlignment, Text.AlignRight)
            compare(a.label.width, a.width - 6)
            compare(pk.weekday_labels.count, 7)
            compare(pk.weekday_labels.itemAt(0).text, "Pn")
        }

        // A month or year pick keeps the day, cut to the month's last day.
        function test_month_and_year_picks_clamp_the_day_data() {
            return [
                { tag: "31 Jan 2024 -> February", start: [31, 1, 2024], month: 1, year: -1, shown: "29.02.2024" },
                { tag: "31 Jan 2023 -> February", start: [31, 1, 2023], month: 1, year: -1, shown: "28.02.2023" },
                { tag: "31 Mar 2025 -> April", start: [31, 3, 2025], month: 3, year: -1, shown: "30.04.2025" },
                { tag: "29 Feb 2024 -> 2023", start: [29, 2, 2024], month: -1, year: 23, shown: "28.02.2023" },
                { tag: "15 Jun 2025 -> 2099", start: [15, 6, 2025], month: -1, year: 99, shown: "15.06.2099" },
            ]
        }
        function test_month_and_year_picks_clamp_the_day(data) {
            EventsState.start_date = EventsState.make_date(data.start[0], data.start[1], data.start[2])
            const p = open_picker("from_button", "from_date_dialog")
            if (data.month >= 0) p.picker.month_choice.pick(data.month)
            if (data.year >= 0) p.picker.year_choice.pick(data.year)
            compare(p.picker.preview_text, data.shown)
            // Nothing leaves the picker before Choose.
            compare(root.date_of(EventsState.start_date), data.start)
        }

        function test_selected_date_formats_data() {
            return [{ tag: "0", format: 0, text: "07.03.2025" }, { tag: "1", format: 1, text: "2025.03.07" },
                    { tag: "2", format: 2, text: "03.07.2025" }, { tag: "7", format: 7, text: "07.03.2025" }]
        }
        function test_selected_date_formats(data) {
            const p = open_picker("from_button", "from_date_dialog")
            SettingsState.date_format = data.format
            compare(p.picker.preview_text, data.text)
        }

        // Choose (button or Return) writes the picker's end of the range as
        // picked, closes it and has the recorder models checked; a first day
        // after the last is kept.
        function test_choose_writes_the_range_data() {
            return [
                { tag: "from, button", button: "from_button", name: "from_date_dialog", key: false,
                  from: [25, 4, 2025], to: [20, 4, 2025] },
                { tag: "to, return", button: "to_button", name: "to_date_dialog", key: Qt.Key_Return,
                  from: [7, 3, 2025], to: [25, 4, 2025] },
                // Without a cancel text Escape chooses like Return.
                { tag: "to, escape without a cancel text", button: "to_button", name: "to_date_dialog",
                  key: Qt.Key_Escape, cancel_text: "", from: [7, 3, 2025], to: [25, 4, 2025] },
            ]
        }
        function test_choose_writes_the_range(data) {
            if (data.cancel_text !== undefined) UiTexts.btn_cancel = data.cancel_text
            const p = open_picker(data.button, data.name)
            p.picker.month_choice.pick(3)
            p.picker.pick_day(25)
            if (data.key) keyClick(data.key)
            else mouseClick(p.confirm_button)
            tryCompare(page, data.name, null)
            compare(root.date_of(EventsState.start_date), data.from)
            compare(root.date_of(EventsState.end_date), data.to)
            compare(page.from_button.text, data.from.map((n) => (n < 10 ? "0" : "") + n).join("-"))
            const sent = fixture.commands()
            compare(root.names_of(sent), ["CheckDeviceTypes"])
            compare(sent[0].workers, ["Jan Kowalski"])
            // Reopened, the picker starts from the chosen day.
            const p2 = open_picker(data.button, data.name)
            compare(p2.picker.preview_text, "25.04.2025")
        }

        // Cancel and Escape leave the range; reopening starts from the range
        // day again, not from the dropped pick.
        function test_cancel_leaves_the_range_data() {
            return [{ tag: "cancel button", key: false, cancel_text: "Anuluj" },
                     { tag: "escape", key: true, cancel_text: "Anuluj" }]
        }
        function test_cancel_leaves_the_range(data) {
            UiTexts.btn_cancel = data.cancel_text
            const p = open_picker("to_button", "to_date_dialog")
            p.picker.pick_day(2)
            if (data.key) keyClick(Qt.Key_Escape)
            else mouseClick(p.cancel_button.item)
            tryCompare(page, "to_date_dialog", null)
            compare(root.date_of(EventsState.end_date), [20, 4, 2025])
            compare(fixture.commands(), [])
            const again = open_picker("to_button", "to_date_dialog")
            compare(again.picker.preview_text, "20.04.2025")
        }

        // An open picker follows its range day when another writer changes
        // it; a pick not yet chosen is dropped. A second click replaces it.
        function test_open_picker_follows_the_range() {
            const from = open_picker("from_button", "from_date_dialog")
            from.picker.pick_day(3)
            // The page beneath the open picker takes no click...
            mouseClick(page.previous_month_button)
            compare(from.picker.preview_text, "03.03.2025")
            compare(root.date_of(EventsState.start_date), [7, 3, 2025])
            // ...but a new range while it is open moves it to the range.
            page.previous_month_button.clicked()
            compare(from.picker.preview_text, "01.02.2025")
            compare(from.picker.month_choice.current_value, "Luty")
            // A second opening replaces it.
            const first = from
            page.open_from_date_picker()
            verify(page.from_date_dialog !== first)
            tryCompare(page.from_date_dialog, "opened", true)
        }

        function test_screenshots() {
            fixture.set_workers(["Anna Nowak", "Jan Kowalski", "Piotr Zieliński", "Zofia Żak", "Ola"])
            fixture.select_workers([1, 3])
            for (const dark of [false, true]) {
                fixture.set_dark(dark)
                const suffix = dark ? "_dark" : "_light"
                const d = open_workers()
                wait(400)
                verify(fixture.grab(d.contentItem, "reports_worker_dialog" + suffix) !== "")
                d.close()
                tryCompare(page, "worker_select_dialog", null)
                const from = open_picker("from_button", "from_date_dialog")
                wait(400)
                verify(fixture.grab(from.contentItem, "reports_from_picker" + suffix) !== "")
                from.close()
                tryCompare(page, "from_date_dialog", null)
                const to = open_picker("to_button", "to_date_dialog")
                wait(400)
                verify(fixture.grab(to.contentItem, "reports_to_picker" + suffix) !== "")
                to.close()
                tryCompare(page, "to_date_dialog", null)
            }
        }
    }
}
