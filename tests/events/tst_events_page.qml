import QtQuick
import QtTest
import Vurnal.Globals
import Vurnal.Widgets
import Vurnal.Events

Item {
    id: root
    width: 1280
    height: 800

    // The window's own background and the widgets' scheme, as the program's window sets them.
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

    function event(id, worker, time, marker, extra) {
        const e = { id: id, worker: worker, worker_id: root.names.indexOf(worker) + 1, time: time, marker: marker }
        for (const k in extra || {}) e[k] = extra[k]
        return e
    }
    // A month of events of the three workers, newest first.
    function month_of_events(count) {
        const list = []
        const markers = ["Start", "Break", "Start", "Stop"]
        for (let i = count - 1; i >= 0; --i) {
            const day = 1 + Math.floor(i / 4) % 28
            const hour = 7 + (i % 4) * 3
            const time = "2025-03-" + (day < 10 ? "0" : "") + day + "T" + (hour < 10 ? "0" : "") + hour + ":0" + (i % 10) + ":00Z"
            list.push(event(i + 1, root.names[i % 3], time, markers[i % 4],
                            { tag: "00000000" + (10 + i % 3), alias: i % 2 ? "Biuro" : "" }))
        }
        return list
    }
    function names_of_commands(list) {
        return list.map((c) => c.name)
    }
    function shown(field) {
        const out = []
        for (let i = 0; i < EventsState.event_rows.count; ++i) out.push(EventsState.event_rows.value(i, field))
        return out
    }

    TestCase {
        name: "EventsPage"
        when: windowShown

        function init() {
            root.width = 1280
            root.height = 800
            AppUpdateState.update_flag_a = false
            EventsState.event_filter_index = 0
            EventsState.start_date = EventsState.make_date(1, 3, 2025)
            EventsState.end_date = EventsState.make_date(31, 3, 2025)
            EventsState.device_type_code = 563
            fixture.set_workers(root.names)
            fixture.select_workers([0, 1, 2])
            fixture.set_events(root.month_of_events(12))
            EventsState.selected_event_row = -1
            page.events_table.sort_column = -1
            page.events_table.sort_ascending = true
            page.events_table.table_scroll.viewport_y = 0
            fixture.commands()
        }

        function header(column) {
            return page.events_table.header_cells.children[column]
        }

        function test_header_clicks_sort_ascending_descending_ascending() {
            mouseClick(header(0))
            compare(root.shown("worker").slice(0, 4), ["Anna Nowak", "Anna Nowak", "Anna Nowak", "Anna Nowak"])
            mouseClick(header(0))
            compare(root.shown("worker")[0], "Zofia Żak")
            mouseClick(header(0))
            compare(root.shown("worker")[0], "Anna Nowak")
            // Another column starts ascending; the time sorts by the stored text.
            mouseClick(header(2))
            const times = root.shown("date_time")
            const sorted = times.slice().sort()
            compare(times, sorted)
            compare(fixture.commands(), [])
        }

        function test_sort_keeps_the_selected_event() {
            EventsState.selected_event_row = 2
            const id = EventsState.event_rows.value(2, "id")
            mouseClick(header(1))
            compare(EventsState.event_rows.value(EventsState.selected_event_row, "id"), id)
        }

        function test_keys_move_the_selection_data() {
            return [
                { tag: "down from none", start: -1, key: Qt.Key_Down, expected: 0 },
                { tag: "up from none", start: -1, key: Qt.Key_Up, expected: 0 },
                { tag: "down at the end", start: 11, key: Qt.Key_Down, expected: 11 },
                { tag: "end", start: 0, key: Qt.Key_End, expected: 11 },
                { tag: "home", start: 5, key: Qt.Key_Home, expected: 0 },
                { tag: "page up clamps", start: 2, key: Qt.Key_PageUp, expected: 0 },
                { tag: "page down clamps", start: 5, key: Qt.Key_PageDown, expected: 11 },
            ]
        }
        function test_keys_move_the_selection(data) {
            EventsState.selected_event_row = data.start
            page.events_table.take_focus()
            keyClick(data.key)
            compare(EventsState.selected_event_row, data.expected)
        }

        function test_click_selects_and_keys_scroll_a_long_table() {
            fixture.set_events(root.month_of_events(80))
            waitForRendering(page)
            const row = page.events_table.table_rows.itemAtIndex(1)
            verify(row)
            mouseClick(row, 20, 10)
            compare(EventsState.selected_event_row, 1)
            verify(page.events_table.table_focus.activeFocus)
            keyClick(Qt.Key_End)
            compare(EventsState.selected_event_row, 79)
            const scroll = page.events_table.table_scroll
            compare(scroll.viewport_y, scroll.visible_height - 79 * 34 - 34)
            const rows_per_page = Math.floor(scroll.visible_height / 34)
            keyClick(Qt.Key_PageUp)
            compare(EventsState.selected_event_row, 79 - rows_per_page)
            // A row the program selects comes into view as the first visible row.
            EventsState.selected_event_row = 3
            compare(scroll.viewport_y, -3 * 34)
            EventsState.selected_event_row = -1
            compare(scroll.viewport_y, -3 * 34)
        }

        function test_actions_follow_the_selected_row_data() {
            return [
                { tag: "recorder event", extra: {}, marker: "Start", caption: "Usuń", edit: true },
                { tag: "deleted event", extra: { source: "DELETED" }, marker: "Start", caption: "Przywróć", edit: false },
                { tag: "entered event", extra: { source: "APP", model: -1 }, marker: "Remote", caption: "Usuń", edit: true },
                { tag: "swipe", extra: { model: 562 }, marker: "NA_SIMPLE", caption: "Usuń", edit: true, scheme: 562 },
                { tag: "recorder start-up", extra: { type: "PowerON" }, marker: "", caption: "Usuń", edit: false },
                { tag: "lower-case marker", extra: {}, marker: "start", caption: "Usuń", edit: false },
            ]
        }
        function test_actions_follow_the_selected_row(data) {
            EventsState.event_filter_index = 2
            EventsState.device_type_code = data.scheme || 563
            fixture.set_events([root.event(7, "Anna Nowak", "2025-03-03T08:00:00Z", data.marker, data.extra)])
            EventsState.selected_event_row = 0
            compare(EventsState.event_rows.count, 1)
            compare(page.delete_button.text, data.caption)
            compare(page.edit_button.enabled, data.edit)
            EventsState.selected_event_row = -1
            compare(page.delete_button.text, "Usuń")
            verify(!page.edit_button.enabled)
        }

        function test_delete_or_restore_sends_the_selected_id() {
            EventsState.selected_event_row = 4
            const id = Number(EventsState.event_rows.value(4, "id"))
            mouseClick(page.delete_button)
            compare(JSON.stringify(fixture.commands()), JSON.stringify([{ id: id, name: "DeleteEvent" }]))
            // Nothing selected: the id is -1, which names no stored event.
            EventsState.selected_event_row = -1
            mouseClick(page.delete_button)
            compare(JSON.stringify(fixture.commands()), JSON.stringify([{ id: -1, name: "DeleteEvent" }]))
        }

        function test_worker_summary_data() {
            return [
                { tag: "nobody", select: [], names: null, text: "Wybrano 0 pracowników \u25BC", warn: true },
                { tag: "two", select: [0, 2], names: null, text: "Wybrano 2 pracowników \u25BC", warn: false },
                { tag: "one", select: [1], names: null, text: "Jan Kowalski \u25BC", warn: false },
                { tag: "one with 28 characters", select: [0], names: ["Aleksandra Wiśniewska-Nowako"],
                  text: "Aleksandra Wiśniewska-Nowako \u25BC", warn: false },
                { tag: "one with 40 characters", select: [0], names: ["Aleksandra Wiśniewska-Nowakowska Zielona"],
                  text: "Aleksandra Wiśniewska-Nowak\u2026 \u25BC", warn: false },
            ]
        }
        function test_worker_summary(data) {
            if (data.names) fixture.set_workers(data.names)
            fixture.select_workers(data.select)
            compare(page.workers_selector.caption.text, data.text)
            compare(Qt.colorEqual(page.workers_selector.frame.border.color, "#C0392B"), data.warn)
        }

        function test_system_events_fade_the_worker_choice() {
            EventsState.event_filter_index = 1
            compare(page.workers_selector.opacity, 0.5)
            mouseClick(page.workers_selector)
            compare(page.worker_select_dialog, null)
            EventsState.event_filter_index = 0
            compare(page.workers_selector.opacity, 1)
            mouseClick(page.workers_selector)
            verify(page.worker_select_dialog)
            page.worker_select_dialog.close()
        }

        function test_scheme_choice_sets_the_model_code_and_refreshes_once() {
            page.scheme_box.pick(0)
            compare(EventsState.device_type_code, 562)
            compare(ReportsState.device_type_index, 0)
            compare(root.names_of_commands(fixture.commands()), ["GenerateEventTable"])
            page.scheme_box.pick(1)
            compare(EventsState.device_type_code, 563)
            compare(root.names_of_commands(fixture.commands()), ["GenerateEventTable"])
            // The reports page's choice shows here at once.
            ReportsState.device_type_index = 0
            compare(page.scheme_box.current_index, 0)
            compare(page.scheme_box.current_value, UiTexts.event_scheme_simple)
            ReportsState.device_type_index = 1
        }

        function test_quick_ranges_data() {
            return [
                { tag: "all", button: "all_button", from: [1, 1, 2000], to: [31, 12, 2099] },
                { tag: "previous month in January", button: "previous_month_button", from: [1, 12, 2024], to: [31, 12, 2024] },
                { tag: "current month", button: "current_month_button", from: [1, 1, 2025], to: [31, 1, 2025] },
            ]
        }
        function test_quick_ranges(data) {
            fixture.set_today(2025, 1, 15)
            mouseClick(page[data.button])
            const from = EventsState.start_date, to = EventsState.end_date
            compare([from.day, from.month, from.year], data.from)
            compare([to.day, to.month, to.year], data.to)
            compare(root.names_of_commands(fixture.commands()), ["GenerateEventTable"])
        }

        function test_range_captions_follow_the_date_format() {
            EventsState.start_date = EventsState.make_date(5, 3, 2025)
            const formats = ["05-03-2025", "2025-03-05", "03-05-2025"]
            for (let f = 0; f < 3; ++f) {
                SettingsState.date_format = f
                compare(page.from_button.text, formats[f])
            }
            SettingsState.date_format = 0
        }

        function test_column_widths_follow_the_window_data() {
            return [
                { tag: "1280", width: 1280, worker: 300, source: 200 },
                { tag: "1380", width: 1380, worker: 350, source: 250 },
                { tag: "1480", width: 1480, worker: 450, source: 250 },
                { tag: "1000", width: 1000, worker: 300, source: 200 },
            ]
        }
        function test_column_widths_follow_the_window(data) {
            root.width = data.width
            compare(page.events_table.worker_column_width, data.worker)
            compare(page.events_table.source_column_width, data.source)
            compare(page.events_table.tag_column_width, 150)
            verify(page.events_table.notes_width >= 170)
        }

        function test_areas_scroll_sideways_when_the_page_is_narrow() {
            const tall = page.action_area.height
            compare(tall, 56)
            verify(!page.date_area.scrolls)
            const table_height = page.events_table.height
            compare(page.date_area.y + page.date_area.height + 10, page.page_height)
            // With room to spare the spacer takes it: the range label and its
            // three buttons end at the right end of the bar's row.
            const row = page.date_area.row
            const end_of = (item) => item.mapToItem(row, item.width, 0).x
            verify(page.date_spacer.width > 10)
            compare(end_of(page.current_month_button), row.width)
            root.width = 235 + 500
            verify(page.date_area.scrolls)
            compare(page.date_spacer.width, 10)
            // The row places its cells when it is next polished.
            tryVerify(() => end_of(page.current_month_button) === row.width)
            compare(page.date_area.height, 56 + 14)
            compare(page.events_table.height, table_height - 14 - (page.workers_area.scrolls ? 14 : 0)
                                              - (page.action_area.scrolls ? 14 : 0))
            verify(page.date_area.h_bar_visible)
            verify(!page.date_area.v_bar_visible)
        }

        function test_event_type_filter_shows_only_in_its_mode() {
            verify(!page.event_type_filter.visible)
            const narrow = page.action_area.row_minimum_width
            AppUpdateState.update_flag_a = true
            verify(page.event_type_filter.visible)
            tryVerify(() => page.action_area.row_minimum_width > narrow + 96)
            verify(page.filter_box_width >= 148.72 - 0.01)
            const box = page.event_type_filter.children[2]
            box.pick(1)
            compare(EventsState.event_filter_index, 1)
            compare(root.names_of_commands(fixture.commands()), ["GenerateEventTable"])
        }

        function test_accessible_roles_and_names() {
            const buttons = [[page.add_button, "Dodaj"], [page.delete_button, "Usuń"], [page.edit_button, "Edytuj"],
                             [page.from_button, "01-03-2025"], [page.to_button, "31-03-2025"],
                             [page.all_button, "Wszystkie"], [page.previous_month_button, "Poprzedni miesiąc"],
                             [page.current_month_button, "Aktualny miesiąc"]]
            for (const [button, name] of buttons) {
                compare(button.Accessible.role, Accessible.Button)
                compare(button.Accessible.name, name)
            }
            compare(page.scheme_box.Accessible.role, Accessible.ComboBox)
            compare(page.scheme_box.Accessible.name, UiTexts.event_scheme_typed)
            compare(page.workers_selector.caption.Accessible.role, Accessible.StaticText)
            compare(page.workers_selector.caption.Accessible.name, "Wybrano 3 pracowników \u25BC")
            // The labels of the rows, e.g. "Zdarzenia od:", are static texts named by their text.
            const label = page.date_area.row.children[0].children[0]
            compare(label.Accessible.role, Accessible.StaticText)
            compare(label.Accessible.name, "Zdarzenia od:")
            compare(label.textFormat, Text.PlainText)
        }

        function test_screenshots() {
            fixture.set_events(root.month_of_events(36))
            EventsState.selected_event_row = 2
            for (const dark of [false, true]) {
                fixture.set_dark(dark)
                waitForRendering(page)
                wait(200)
                // The selected row's texts in the colour on the accent.
                const cell = page.events_table.table_rows.itemAtIndex(2).cells.children[0]
                verify(Qt.colorEqual(cell.text_item.color, dark ? "#000000" : "#FFFFFF"))
                verify(fixture.grab(page, "events-page-" + (dark ? "dark" : "light")) !== "")
            }
            fixture.set_dark(false)
        }
    }
}
