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

    readonly property var names: ["Anna Nowak", "Jan Kowalski", "Ola", "Zofia Żak"]

    function names_of(list) {
        return list.map((c) => c.name)
    }
    function to_array(list) {
        const out = []
        for (let i = 0; i < list.length; ++i) out.push(list[i])
        return out
    }
    function date_of(d) {
        return [d.day, d.month, d.year]
    }
    function row_texts(field) {
        const out = []
        for (let i = 0; i < ReportsState.report_rows.count; ++i) out.push(ReportsState.report_rows.get(i)[field])
        return out
    }
    // Rows of one worker's March, one a day; day d lasts (d % 5) hours.
    function march_rows(n) {
        const rows = []
        for (let d = 1; d <= n; ++d) {
            const day = (d < 10 ? "0" : "") + d
            rows.push({ name: d % 2 ? "Jan Kowalski" : "Anna Nowak", start: "PN   " + day + "-03-2025   08:00",
                        end: "PN   " + day + "-03-2025   16:00", duration: "0" + (d % 5) + ":00",
                        type: d % 3 ? "praca" : "przerwa", notes: d === 2 ? "Brak STOP" : "",
                        date: "2025-03-" + day + "   08:00", key: "2025-03-" + day + "   16:00" })
        }
        return rows
    }

    TestCase {
        name: "ReportsPage"
        when: windowShown

        function init() {
            root.width = 1280
            root.height = 800
            fixture.set_dark(false)
            fixture.set_today(2025, 3, 14)
            SettingsState.date_format = 0
            UiTexts.lbl_report_type_summary = "Podsumowujący"
            UiTexts.lbl_report_type_detailed = "Szczegółowy"
            UiTexts.event_scheme_simple = "Proste / bez rozróżniania zdarzeń (M5x2)"
            EventsState.start_date = EventsState.make_date(1, 3, 2025)
            EventsState.end_date = EventsState.make_date(31, 3, 2025)
            EventsState.device_type_code = 562
            ReportsState.report_type = 0
            fixture.set_workers(root.names)
            fixture.set_rows([])
            page.reports_table.sort_column = -1
            page.reports_table.sort_ascending = true
            fixture.commands()
        }

        // The pair of buttons and which of them works follow the count alone.
        function test_generate_buttons_follow_the_count_data() {
            return [
                { tag: "nobody", chosen: [], single: [true, false], multi: false },
                { tag: "one", chosen: [2], single: [true, true], multi: false },
                { tag: "two", chosen: [0, 3], single: [false, false], multi: true },
                { tag: "all", chosen: [0, 1, 2, 3], single: [false, false], multi: true },
            ]
        }
        function test_generate_buttons_follow_the_count(data) {
            fixture.select_workers(data.chosen)
            compare(page.generate_button.visible, data.single[0])
            compare(page.combined_button_idle.visible, data.single[0])
            compare(page.generate_button.enabled, data.single[1])
            verify(!page.combined_button_idle.enabled)
            compare(page.separate_button.visible, data.multi)
            compare(page.combined_button.visible, data.multi)
            verify(page.separate_button.enabled && page.combined_button.enabled)
            // The two buttons shown stand first in the row, 10 apart.
            const first = data.multi ? page.separate_button : page.generate_button
            const second = data.multi ? page.combined_button : page.combined_button_idle
            compare(first.x, 0)
            compare(second.x, first.width + 10)
            compare(first.text, data.multi ? "Generuj osobne raporty" : "Generuj raport")
            compare(second.text, "Generuj wspólny raport")
            // The idle combined button does nothing; a disabled button does
            // nothing either when an assistive tool presses it (no save
            // dialog, no report for an empty name).
            fixture.commands()
            const asked = fixture.save_requests().length
            if (!data.multi) {
                mouseClick(page.combined_button_idle)
                page.combined_button_idle.Accessible.pressAction()
                if (!data.single[1]) page.generate_button.Accessible.pressAction()
            }
            compare(fixture.commands(), [])
            compare(fixture.save_requests().length, asked)
        }

        // The single report is for the worker whose flag is set, by id, also
        // when the name kept beside the flags says otherwise (as after a new
        // name order).
        function test_single_report_is_for_the_flagged_worker() {
            fixture.select_workers([1])
            ReportsState.report_worker_name = "Anna Nowak"
            EventsState.selection_text = "Anna Nowak"
            compare(page.workers_button.caption.text, "Jan Kowalski \u25BC")
            fixture.commands()
            fixture.answer_save("/tmp/raporty/JanKowalski_250301_250331.csv")
            ReportsState.report_type = 1
            mouseClick(page.generate_button)
            compare(fixture.save_requests().pop().name, "JanKowalski_250301_250331")
            const sent = fixture.commands()
            compare(root.names_of(sent), ["GenerateReportFile"])
            compare(sent[0].worker, "Jan Kowalski")
            compare(sent[0].worker_id, 2)
            compare(sent[0].path, "/tmp/raporty/JanKowalski_250301_250331.csv")
            compare(sent[0].kind, 1)
            compare([sent[0].from, sent[0].to], ["2025-03-01", "2025-03-31"])
            // Cancelled: nothing.
            mouseClick(page.generate_button)
            compare(fixture.commands(), [])
        }

        function test_separate_and_combined_reports() {
            fixture.select_workers([0, 2])
            fixture.commands()
            fixture.answer_save("/tmp/r/raport.pdf")
            mouseClick(page.separate_button)
            compare(fixture.save_requests().pop().name, "raport_250301_250331")
            let sent = fixture.commands()
            compare(root.names_of(sent), ["GenerateReportFile", "GenerateReportFile"])
            compare(sent.map((c) => c.path), ["/tmp/r/AnnaNowak_250301_250331.pdf", "/tmp/r/Ola_250301_250331.pdf"])
            compare(sent.map((c) => c.worker_id), [1, 3])
            fixture.answer_save("/tmp/r/wspolny.xlsx")
            mouseClick(page.combined_button)
            compare(fixture.save_requests().pop().name, "raport_zbiorczy_250301_250331")
            sent = fixture.commands()
            compare(root.names_of(sent), ["GenerateReportCombined"])
            compare(sent[0].workers, ["Anna Nowak", "Ola"])
        }

        // The report type is taken by position: a language that gives both
        // entries one text still tells them apart.
        function test_report_type_by_position_data() {
            return [{ tag: "own texts", same: false }, { tag: "one text for both", same: true }]
        }
        function test_report_type_by_position(data) {
            if (data.same) UiTexts.lbl_report_type_detailed = UiTexts.lbl_report_type_summary
            page.type_box.pick(1)
            compare(ReportsState.report_type, 1)
            page.type_box.pick(0)
            compare(ReportsState.report_type, 0)
            page.type_box.pick(1)
            // The box shows what the global holds, whoever writes it.
            ReportsState.report_type = 0
            compare(page.type_box.current_index, 0)
            // Choosing a type asks nothing of the program.
            compare(fixture.commands(), [])
        }

        // Widths of the two choices from their texts: at least 165 and 110.
        function test_choice_widths_data() {
            return [
                { tag: "built-in", type_text: "Szczegółowy", scheme_text: "Proste / bez rozróżniania zdarzeń (M5x2)" },
                { tag: "short", type_text: "A", scheme_text: "B" },
                { tag: "long", type_text: "Bardzo szczegółowy raport dzienny", scheme_text: "Proste" },
            ]
        }
        function test_choice_widths(data) {
            UiTexts.lbl_report_type_detailed = data.type_text
            UiTexts.lbl_report_type_summary = "S"
            UiTexts.event_scheme_simple = data.scheme_text
            UiTexts.event_scheme_typed = "T"
            const type_width = page.measuring_row.children[3].implicitWidth
            const scheme_width = page.measuring_row.children[0].implicitWidth
            compare(page.type_box.width, 1.5 * Math.max(110, 40 + type_width))
            compare(page.scheme_box.width, Math.max(110, scheme_width + 48))
            verify(page.type_box.width >= 165)
            verify(page.scheme_box.width >= 110)
            if (data.tag === "short") {
                compare(page.type_box.width, 165)
                compare(page.scheme_box.width, 110)
            }
            // The measuring texts are never seen.
            compare(page.measuring_row.height, 0)
            verify(page.measuring_row.clip)
            UiTexts.event_scheme_typed = "Zaawansowane / z rozróżnianiem zdarzeń (M5x3)"
        }

        // A scheme pick sets the model code, also over another stored code,
        // and asks for the table in it.
        function test_scheme_pick_data() {
            return [
                { tag: "typed", from: 562, index: 1, code: 563 },
                { tag: "simple over 572", from: 572, index: 0, code: 562 },
                { tag: "simple again", from: 562, index: 0, code: 562 },
            ]
        }
        function test_scheme_pick(data) {
            fixture.select_workers([1])
            EventsState.device_type_code = data.from
            compare(page.scheme_box.current_index, data.from === 563 ? 1 : 0)
            fixture.commands()
            page.scheme_box.pick(data.index)
            compare(EventsState.device_type_code, data.code)
            compare(ReportsState.device_type_index, data.index)
            const tables = fixture.commands().filter((c) => c.name === "GenerateReportTable")
            compare(tables.length, 1)
            compare(tables[0].scheme, data.code)
            compare(tables[0].worker, "Jan Kowalski")
        }

        // The recorder-model answer switches the shown scheme and asks for the table.
        function test_device_type_answer_switches_the_scheme() {
            fixture.select_workers([0, 1])
            fixture.commands()
            fixture.answer_device_type(563)
            compare(page.scheme_box.current_index, 1)
            compare(page.scheme_box.current_value, "Zaawansowane / z rozróżnianiem zdarzeń (M5x3)")
            const sent = fixture.commands().filter((c) => c.name === "GenerateReportTableMulti")
            compare(sent.length, 1)
            compare(sent[0].scheme, 563)
        }

        function test_workers_button_summary_and_colours() {
            const button = page.workers_button
            compare(button.caption.text, "Wybrano 0 pracowników \u25BC")
            compare(button.frame.border.color, Qt.rgba(192 / 255, 57 / 255, 43 / 255, 1))
            compare(button.base_fill, Qt.rgba(241 / 255, 185 / 255, 176 / 255, 1))
            fixture.set_workers(["Konstanty Ildefons Gałczyński-Wielki"])
            fixture.select_workers([0])
            compare(button.caption.text, "Konstanty Ildefons Gałczyńs\u2026 \u25BC")
            compare(button.frame.border.color, Qt.rgba(0, 0, 0, 1))
            fixture.set_workers(root.names)
            fixture.select_workers([0, 1, 2])
            compare(button.caption.text, "Wybrano 3 pracowników \u25BC")
            fixture.set_dark(true)
            compare(button.frame.border.color, Qt.rgba(158 / 255, 158 / 255, 158 / 255, 1))
            fixture.select_workers([])
            compare(button.frame.border.color, Qt.rgba(181 / 255, 72 / 255, 58 / 255, 1))
            compare(button.base_fill, Qt.rgba(110 / 255, 43 / 255, 34 / 255, 1))
        }

        function test_date_buttons_follow_the_range_and_the_format_data() {
            return [
                { tag: "day first", format: 0, texts: ["05-03-2025", "31-12-2099"] },
                { tag: "year first", format: 1, texts: ["2025-03-05", "2099-12-31"] },
                { tag: "month first", format: 2, texts: ["03-05-2025", "12-31-2099"] },
                { tag: "other", format: 7, texts: ["05-03-2025", "31-12-2099"] },
            ]
        }
        function test_date_buttons_follow_the_range_and_the_format(data) {
            EventsState.start_date = EventsState.make_date(5, 3, 2025)
            EventsState.end_date = EventsState.make_date(31, 12, 2099)
            SettingsState.date_format = data.format
            compare([page.from_button.text, page.to_button.text], data.texts)
        }

        // Each quick range sets the shared range and then has the recorder
        // models of the chosen workers checked for it. "Today" is the local
        // date: half an hour after midnight on the 1st of March (Polish time)
        // the UTC date is still the 28th of February.
        function test_quick_ranges_data() {
            return [
                { tag: "all", button: "all_button", range: [[1, 1, 2000], [31, 12, 2099]] },
                { tag: "previous month", button: "previous_month_button", range: [[1, 2, 2025], [28, 2, 2025]] },
                { tag: "current month", button: "current_month_button", range: [[1, 3, 2025], [31, 3, 2025]] },
            ]
        }
        function test_quick_ranges(data) {
            fixture.set_utc_time(2025, 2, 28, 23, 30)
            EventsState.start_date = EventsState.make_date(7, 7, 2024)
            fixture.select_workers([3])
            fixture.commands()
            mouseClick(page[data.button])
            compare([root.date_of(EventsState.start_date), root.date_of(EventsState.end_date)], data.range)
            const sent = fixture.commands()
            compare(root.names_of(sent), ["CheckDeviceTypes"])
            compare(sent[0].workers, ["Zofia Żak"])
            // Nobody chosen: nothing to check.
            fixture.select_workers([])
            fixture.commands()
            mouseClick(page[data.button])
            compare(fixture.commands(), [])
        }

        // The name column follows the window's width on every change.
        function test_name_column_follows_the_window_width_data() {
            return [{ tag: "1200", width: 1200, column: 300 }, { tag: "1350", width: 1350, column: 370 },
                    { tag: "1600", width: 1600, column: 450 }, { tag: "800", width: 800, column: 300 }]
        }
        function test_name_column_follows_the_window_width(data) {
            root.width = data.width
            compare(ReportsState.report_column_width, data.column)
            compare(page.reports_table.name_width, data.column)
            compare(page.reports_table.header_cells.children[0].width, data.column)
        }

        function test_table_keys_data() {
            // 100 rows; the body is 340 high, so a page is 10 rows.
            return [
                { tag: "down from none", from: -1, key: Qt.Key_Down, to: 0 },
                { tag: "up from none", from: -1, key: Qt.Key_Up, to: 0 },
                { tag: "up at the top", from: 0, key: Qt.Key_Up, to: 0 },
                { tag: "down at the end", from: 99, key: Qt.Key_Down, to: 99 },
                { tag: "page down", from: 0, key: Qt.Key_PageDown, to: 10 },
                { tag: "page up", from: 5, key: Qt.Key_PageUp, to: 0 },
                { tag: "end", from: 3, key: Qt.Key_End, to: 99 },
                { tag: "home", from: 50, key: Qt.Key_Home, to: 0 },
            ]
        }
        function test_table_keys(data) {
            const table = page.reports_table
            // Wide enough that no horizontal bar takes from the body's height.
            root.width = 1600
            root.height = 800 - (table.height - 374)
            compare(table.height, 374)
            fixture.set_rows(root.march_rows(31).concat(root.march_rows(31), root.march_rows(31), root.march_rows(7)))
            compare(table.row_count, 100)
            ReportsState.selected_report_row = data.from
            table.take_focus()
            keyClick(data.key)
            compare(ReportsState.selected_report_row, data.to)
            compare(table.current_row, data.to)
            // The row is in view, its bottom at the bottom edge when it came from below.
            const top = data.to * 34 + table.table_scroll.viewport_y
            verify(top >= 0 && top + 34 <= table.table_scroll.visible_height)
            if (data.key === Qt.Key_PageDown || data.key === Qt.Key_End)
                compare(top + 34, table.table_scroll.visible_height)
        }

        function test_keys_pass_on_without_rows() {
            const table = page.reports_table
            table.take_focus()
            for (const key of [Qt.Key_Down, Qt.Key_Up, Qt.Key_Home, Qt.Key_End, Qt.Key_PageDown]) {
                keyClick(key)
                compare(ReportsState.selected_report_row, -1)
            }
        }

        function test_click_selects_a_row_and_the_program_moves_it() {
            fixture.set_rows(root.march_rows(5))
            const table = page.reports_table
            waitForRendering(table)
            mouseClick(table.table_rows.itemAtIndex(2))
            compare(ReportsState.selected_report_row, 2)
            verify(table.table_rows.itemAtIndex(2).is_current)
            compare(table.table_rows.itemAtIndex(2).color, WidgetTheme.row_selection_background)
            keyClick(Qt.Key_Down)
            compare(ReportsState.selected_report_row, 3)
            ReportsState.selected_report_row = 0
            verify(table.table_rows.itemAtIndex(0).is_current)
            verify(!table.table_rows.itemAtIndex(3).is_current)
            // A new table has no current row.
            fixture.set_rows(root.march_rows(2))
            compare(ReportsState.selected_report_row, -1)
        }

        // Header clicks ask for ascending, descending, ascending; another
        // column starts ascending. The program sorts by the year-first stamps
        // and the texts' bytes, and the current row moves with its record.
        function test_header_clicks_sort_the_rows() {
            fixture.set_rows(root.march_rows(6))
            const table = page.reports_table
            ReportsState.selected_report_row = 1
            const header = table.header_cells.children
            mouseClick(header[3])
            compare(root.row_texts("duration"), ["00:00", "01:00", "01:00", "02:00", "03:00", "04:00"])
            mouseClick(header[3])
            compare(root.row_texts("duration"), ["04:00", "03:00", "02:00", "01:00", "01:00", "00:00"])
            mouseClick(header[3])
            compare(root.row_texts("duration")[0], "00:00")
            mouseClick(header[2])
            compare(root.row_texts("end")[0], "PN   01-03-2025   16:00")
            compare(table.sort_column, 2)
            verify(table.sort_ascending)
            // Row 1 (the 2nd of March, with its note) is still the current one.
            compare(ReportsState.report_rows.get(ReportsState.selected_report_row).notes, "Brak STOP")
            mouseClick(header[0])
            compare(root.row_texts("name").slice(0, 3), ["Anna Nowak", "Anna Nowak", "Anna Nowak"])
            compare(fixture.commands(), [])
        }

        function test_rows_and_columns() {
            fixture.set_rows(root.march_rows(3))
            const table = page.reports_table
            waitForRendering(table)
            const row = table.table_rows.itemAtIndex(1)
            const cells = root.to_array(row.cells.children)
            compare(cells.length, 6)
            compare(cells.map((c) => c.text), ["Anna Nowak", "PN   02-03-2025   08:00", "PN   02-03-2025   16:00",
                                               "02:00", "praca", "Brak STOP"])
            compare(cells.map((c) => c.width).slice(0, 5), [300, 200, 200, 120, 165])
            // The notes column takes the rest; header and rows line up.
            compare(cells[5].width, table.content_width - 985)
            const header = table.header_cells.children
            for (let k = 0; k < 6; ++k) compare(header[k].x, cells[k].x)
            // Stripes: even rows half grey, odd rows none.
            compare(table.table_rows.itemAtIndex(0).color.a, 0.5)
            compare(row.color.a, 0)
            // A narrow page scrolls sideways and the notes column keeps 170.
            root.width = 900
            verify(table.table_scroll.h_bar_visible)
            compare(table.table_rows.itemAtIndex(1).cells.children[5].width, 170)
        }

        function test_screenshots() {
            fixture.set_workers(root.names)
            fixture.select_workers([1])
            fixture.set_rows(root.march_rows(14))
            ReportsState.selected_report_row = 2
            wait(400)   // colour changes animate
            waitForRendering(page)
            verify(fixture.grab(page, "reports_page_light") !== "")
            fixture.set_dark(true)
            wait(400)   // colour changes animate
            waitForRendering(page)
            verify(fixture.grab(page, "reports_page_dark") !== "")
            fixture.select_workers([0, 1, 3])
            root.width = 1000
            wait(400)   // colour changes animate
            waitForRendering(page)
            verify(fixture.grab(page, "reports_page_dark_narrow") !== "")
        }
    }
}
