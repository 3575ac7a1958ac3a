import QtQuick
import QtTest
import Vurnal.Globals
import Vurnal.Workers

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
        worker("Beata", "Ząbek", "Księgowa", "Finanse", [])
    ]

    // A main window as start-up builds it: hidden until the program's handlers are connected.
    Component {
        id: hidden_window
        Window {
            width: 1400
            height: 700
            visible: false
            property alias page: late_page
            WorkersPage { id: late_page; anchors.fill: parent }
        }
    }

    function calls_named(name) {
        return fixture.calls.filter((c) => c.name === name).map((c) => c.args)
    }

    TestCase {
        name: "WorkersPage"
        when: windowShown

        function init() {
            root.width = 1280
            fixture.set_workers(root.staff)
            fixture.clear_calls()
            page.workers_table.sort_column = -1
            page.workers_table.sort_ascending = true
            page.workers_table.table_scroll.viewport_y = 0
        }

        function cleanup() {
            for (const d of [page.add_worker_dialog, page.edit_worker_dialog, page.delete_worker_dialog])
                if (d) d.close()
        }

        function header(column) {
            return page.workers_table.header_cells.children[column]
        }

        function test_header_clicks_toggle_then_restart_ascending() {
            mouseClick(header(0))
            mouseClick(header(0))
            mouseClick(header(0))
            mouseClick(header(1))
            compare(calls_named("sort_workers"), [[0, true], [0, false], [0, true], [1, true]])
            // Sorted by the UTF-8 bytes of the position, as the program does.
            compare(WorkersState.worker_rows.get(0).position, "Kierowca")
        }

        function test_name_title_follows_name_order() {
            compare(header(0).title, "Imię i nazwisko")
            SettingsState.name_order = 1
            compare(header(0).title, "Nazwisko i imię")
            SettingsState.name_order = 0
            compare(header(0).title, "Imię i nazwisko")
        }

        function test_keys_move_the_selection_data() {
            return [
                { tag: "down from none", start: -1, key: Qt.Key_Down, expected: 0 },
                { tag: "up from none", start: -1, key: Qt.Key_Up, expected: 0 },
                { tag: "down at the end", start: 3, key: Qt.Key_Down, expected: 3 },
                { tag: "up at the top", start: 0, key: Qt.Key_Up, expected: 0 },
                { tag: "end", start: 0, key: Qt.Key_End, expected: 3 },
                { tag: "home", start: 2, key: Qt.Key_Home, expected: 0 },
                { tag: "page down clamps", start: 1, key: Qt.Key_PageDown, expected: 3 },
                { tag: "page up clamps", start: 2, key: Qt.Key_PageUp, expected: 0 }
            ]
        }
        function test_keys_move_the_selection(data) {
            WorkersState.selected_worker_row = data.start
            page.workers_table.take_focus()
            keyClick(data.key)
            compare(WorkersState.selected_worker_row, data.expected)
        }

        function test_click_selects_and_keys_scroll_long_lists() {
            const many = []
            for (let i = 0; i < 60; ++i) many.push(root.worker("Imię" + i, "Nazwisko" + i, "Stanowisko", "Dział", []))
            fixture.set_workers(many)
            waitForRendering(page)
            const first_row = page.workers_table.table_rows.itemAtIndex(1)
            verify(first_row)
            mouseClick(first_row, 20, 10)
            compare(WorkersState.selected_worker_row, 1)
            verify(page.workers_table.table_focus.activeFocus)
            keyClick(Qt.Key_End)
            compare(WorkersState.selected_worker_row, 59)
            const scroll = page.workers_table.table_scroll
            // The last row ends at the bottom of the view.
            compare(scroll.viewport_y, scroll.visible_height - 59 * 34 - 34)
            const page_rows = Math.floor(scroll.visible_height / 34)
            keyClick(Qt.Key_PageUp)
            compare(WorkersState.selected_worker_row, 59 - page_rows)
            keyClick(Qt.Key_Home)
            compare(scroll.viewport_y, 0)
        }

        function test_keys_on_an_empty_table_change_nothing() {
            fixture.set_workers([])
            page.workers_table.take_focus()
            keyClick(Qt.Key_Down)
            compare(WorkersState.selected_worker_row, -1)
            verify(!page.edit_button.enabled)
            verify(!page.delete_button.enabled)
        }

        function test_filter_is_case_insensitive_with_polish_letters_data() {
            return [
                { tag: "capital Ł finds ł", text: "ŁÓDŹ", names: ["Łukasz Żółć"] },
                { tag: "small ż finds Ż", text: "żółć", names: ["Łukasz Żółć"] },
                { tag: "Ą finds ą", text: "ZĄB", names: ["Beata Ząbek"] },
                { tag: "card token", text: "777", names: ["Łukasz Żółć"] },
                { tag: "across both names in shown order", text: "ADAM KOW", names: ["adam Kowalski"] },
                { tag: "nobody", text: "xyz", names: [] },
                { tag: "empty shows all", text: "", names: ["Zofia Nowak", "adam Kowalski", "Łukasz Żółć", "Beata Ząbek"] }
            ]
        }
        function test_filter_is_case_insensitive_with_polish_letters(data) {
            WorkersState.selected_worker_row = 2
            page.filter_field.set_value(data.text)
            compare(calls_named("filter_workers"), [[data.text]])
            compare(WorkersState.worker_filter, data.text)
            compare(WorkersState.selected_worker_row, 0)
            const shown = []
            for (let i = 0; i < WorkersState.worker_rows.count; ++i) shown.push(WorkersState.worker_rows.get(i).display_name)
            compare(shown, data.names)
            compare(page.edit_button.enabled, data.names.length > 0)
            page.filter_field.set_value("")
        }

        function test_typing_hands_over_the_whole_text() {
            mouseClick(page.filter_field)
            for (const ch of "Kow") keyClick(ch)
            compare(calls_named("filter_workers"), [["K"], ["Ko"], ["Kow"]])
            compare(page.filter_field.text, "Kow")
            compare(WorkersState.worker_rows.count, 1)
            page.filter_field.set_value("")
        }

        function test_filter_stays_after_a_refresh() {
            page.filter_field.set_value("ł")
            // An added worker arrives with the next refresh; the stored filter still applies.
            WorkersState.add_worker("Jan", "Kos", "Ślusarz", "Łódź")
            compare(WorkersState.worker_rows.count, 2)
            compare(WorkersState.all_worker_rows.count, 5)
            page.filter_field.set_value("")
        }

        function test_edit_and_delete_need_a_row() {
            WorkersState.selected_worker_row = -1
            verify(page.add_button.enabled)
            verify(!page.edit_button.enabled)
            verify(!page.delete_button.enabled)
            WorkersState.selected_worker_row = 3
            verify(page.edit_button.enabled)
            verify(page.delete_button.enabled)
            WorkersState.selected_worker_row = 4
            verify(!page.edit_button.enabled)
            mouseClick(page.edit_button)
            compare(page.edit_worker_dialog, null)
        }

        function test_column_widths_follow_the_window_data() {
            return [
                { width: 1000, columns: [300, 180, 180] },
                { width: 1400, columns: [340, 220, 220] },
                { width: 1655, columns: [435, 300, 300] },
                { width: 1900, columns: [450, 300, 300] }
            ]
        }
        function test_column_widths_follow_the_window(data) {
            root.width = data.width
            compare(calls_named("workers_width_changed"), [[data.width]])
            for (let c = 0; c < 3; ++c) compare(header(c).cell_width, data.columns[c])
            const sum = data.columns[0] + data.columns[1] + data.columns[2]
            // The tags column takes the rest, at least 100; a narrow page scrolls sideways.
            compare(header(3).cell_width, Math.max(100, page.width - 10 - sum))
            compare(page.workers_table.table_scroll.h_bar_visible, sum + 100 > page.width - 10)
        }

        function test_widths_hold_from_the_first_frame_although_the_handler_comes_late() {
            WorkersState.name_column_width = 180
            WorkersState.second_column_width = 300
            WorkersState.third_column_width = 180
            // The page reports its width when built, before start-up has connected the handler.
            fixture.set_widths_connected(false)
            const w = createTemporaryObject(hidden_window, root)
            verify(w)
            fixture.set_widths_connected(true)
            compare(calls_named("workers_width_changed"), [])
            w.visible = true
            compare(calls_named("workers_width_changed"), [[1400]])
            const first_frame = [WorkersState.name_column_width, WorkersState.second_column_width,
                                 WorkersState.third_column_width]
            compare(first_frame, [340, 220, 220])
            // The same widths as after any resize to the same width.
            w.width = 1500
            w.width = 1400
            compare([WorkersState.name_column_width, WorkersState.second_column_width,
                     WorkersState.third_column_width], first_frame)
            w.destroy()
            page.report_width()
        }

        function test_bars_keep_their_height_and_scroll_when_narrow() {
            const wide_table = page.workers_table.height
            verify(!page.button_scroll.h_bar_visible)
            verify(!page.filter_scroll.h_bar_visible)
            compare(wide_table + page.button_bar_height + page.filter_scroll_height + 10, page.height)
            host.width = 200
            verify(page.button_scroll.h_bar_visible)
            verify(page.filter_scroll.h_bar_visible)
            compare(page.button_bar_height, 14 + page.button_scroll.viewport_height)
            verify(page.workers_table.height < wide_table)
            host.width = Qt.binding(() => root.width - 235)
        }

        function test_request_counter_opens_the_add_dialog() {
            compare(page.add_worker_dialog, null)
            WorkersState.add_worker_seq = WorkersState.add_worker_seq + 1
            verify(page.add_worker_dialog)
            tryCompare(page.add_worker_dialog, "opened", true)
            const first = page.add_worker_dialog
            WorkersState.add_worker_seq = WorkersState.add_worker_seq + 1
            verify(page.add_worker_dialog !== first)
            tryCompare(first, "visible", false)
        }

        function test_screenshot_of_a_full_page() {
            const departments = ["Produkcja", "Logistyka", "Księgowość", "Magazyn", "Jakość"]
            const many = []
            for (let i = 0; i < 36; ++i) {
                const tags = []
                for (let t = 0; t < i % 3; ++t) tags.push("00" + (10000000 + i * 37 + t))
                many.push(root.worker(["Łucja", "Paweł", "Zbigniew", "Ewa", "Józef", "Anna"][i % 6],
                                      ["Wiśniewska", "Kowalczyk", "Żak", "Dąbrowski", "Szymańska", "Lewandowski"][i % 6] + " " + i,
                                      ["Spawacz", "Operator", "Kierownik zmiany", "Magazynier"][i % 4],
                                      departments[i % 5], tags))
            }
            fixture.set_workers(many)
            WorkersState.selected_worker_row = 2
            wait(400)  // let the buttons' colour animations settle
            verify(fixture.grab(page, "workers_page") !== "")
        }
    }
}
