import QtQuick
import QtTest
import Vurnal.Globals
import Vurnal.Widgets
import Vurnal.Tags

Item {
    id: root
    width: 1280
    height: 800

    // The window's own background and look, as the program's window sets them.
    Rectangle {
        anchors.fill: parent
        color: ThemeMode.dark ? "#333333" : "#CCCBC9"
    }
    Binding { target: WidgetTheme; property: "dark"; value: ThemeMode.dark }

    Item {
        id: host
        x: 235
        y: 20
        width: root.width - 235
        height: root.height - 20
        TagsPage {
            id: page
            page_width: host.width
            page_height: host.height
            main_window_width: root.width
            main_window_height: root.height
        }
    }

    // A lone table whose list area is 170 high (five whole rows); the keys it
    // does not handle travel on to its parent.
    property var passed_keys: []
    Item {
        width: 700
        height: 204
        Keys.onPressed: (event) => root.passed_keys.push(event.key)
        TagsTable {
            id: small_table
            x: 0
            y: 0
            width: 700
            height: 204
            visible: false
            rows: TagsState.tag_rows
            current_row: TagsState.selected_tag_row
            onRow_selected: (index) => TagsState.selected_tag_row = index
        }
    }

    function card(token, worker, has_events) {
        return { token: token, worker: worker || "", has_events: !!has_events }
    }

    readonly property var cards: [
        card("00AB12CD34", "Jan Kowalski", true),
        card("00FF000001", ""),
        card("00ee000002", "Łukasz Żółć"),
        card("0000000003", "anna kowalczyk", true),
        card("0000000004", "Zofia Nowak")
    ]

    function calls_named(name) {
        return fixture.calls.filter((c) => c.name === name).map((c) => c.args)
    }
    function shown(field) {
        const out = []
        for (let i = 0; i < TagsState.tag_rows.count; ++i) out.push(TagsState.tag_rows.get(i)[field])
        return out
    }

    TestCase {
        name: "TagsPage"
        when: windowShown

        function init() {
            TagsState.tag_filter = ""
            fixture.set_cards(root.cards)
            fixture.clear_calls()
            page.tags_table.active_sort_column = -1
            page.tags_table.active_sort_ascending = true
            page.tags_table.table_scroll.viewport_y = 0
            small_table.visible = false
            // A test that left the page narrow or low leaves it to the next one otherwise.
            host.width = Qt.binding(() => root.width - 235)
            host.height = Qt.binding(() => root.height - 20)
        }

        function cleanup() {
            for (const d of [page.assign_dialog, page.reassign_dialog, page.delete_dialog, page.delete_blocked_dialog])
                if (d) d.close()
        }

        function header(column) {
            return page.tags_table.header_cells.children[column]
        }

        function test_header_clicks_request_sorts_in_turn() {
            mouseClick(header(0))
            mouseClick(header(0))
            mouseClick(header(0))
            mouseClick(header(1))
            mouseClick(header(0))
            compare(calls_named("sort_tags"), [[0, true], [0, false], [0, true], [1, true], [0, true]])
            compare(header(1).title, "Przypisany do: ")
        }

        function test_sort_orders_as_polish_readers_expect_and_keeps_the_filter() {
            mouseClick(header(1))
            // Cards without a worker first, case by the language's rules, Ł after L.
            compare(shown("worker"), ["", "anna kowalczyk", "Jan Kowalski", "Łukasz Żółć", "Zofia Nowak"])
            page.filter_field.set_value("kowal")
            // The second click sorts the same column descending, in the same order.
            mouseClick(header(1))
            compare(shown("worker"), ["Jan Kowalski", "anna kowalczyk"])
            page.filter_field.set_value("")
        }

        function test_keys_move_the_current_row_data() {
            return [
                { tag: "up from none", rows: 10, start: -1, key: Qt.Key_Up, row: 0, offset: 0 },
                { tag: "down from none", rows: 10, start: -1, key: Qt.Key_Down, row: 0, offset: 0 },
                { tag: "page down", rows: 10, start: 0, key: Qt.Key_PageDown, row: 5, offset: -34 },
                { tag: "end", rows: 10, start: 0, key: Qt.Key_End, row: 9, offset: -170 },
                { tag: "home from the end", rows: 10, start: 9, key: Qt.Key_Home, row: 0, offset: 0, from_offset: -170 },
                { tag: "page up", rows: 10, start: 9, key: Qt.Key_PageUp, row: 4, offset: -136, from_offset: -170 },
                { tag: "down at the last row", rows: 10, start: 9, key: Qt.Key_Down, row: 9, offset: -170, from_offset: -170 },
                { tag: "control down", rows: 10, start: 2, key: Qt.Key_Down, modifiers: Qt.ControlModifier, row: 3, offset: 0 },
                { tag: "shift end", rows: 10, start: 2, key: Qt.Key_End, modifiers: Qt.ShiftModifier, row: 9, offset: -170 },
                { tag: "letter", rows: 10, start: 2, key: Qt.Key_A, row: 2, offset: 0, unhandled: true },
                { tag: "no rows", rows: 0, start: 3, key: Qt.Key_Down, row: 3, offset: 0, unhandled: true }
            ]
        }
        function test_keys_move_the_current_row(data) {
            const many = []
            for (let i = 0; i < data.rows; ++i) many.push(root.card("00000000" + (10 + i), ""))
            fixture.set_cards(many)
            small_table.visible = true
            small_table.table_scroll.viewport_y = data.from_offset || 0
            TagsState.selected_tag_row = data.start
            compare(small_table.table_scroll.visible_height, 170)
            small_table.take_focus()
            root.passed_keys = []
            keyClick(data.key, data.modifiers || Qt.NoModifier)
            compare(TagsState.selected_tag_row, data.row)
            compare(small_table.table_scroll.viewport_y, data.offset)
            // Modifier keys arrive as keys of their own and travel on.
            compare(root.passed_keys.filter((k) => k === data.key), data.unhandled ? [data.key] : [])
        }

        function test_narrow_list_area_pages_one_row() {
            fixture.set_cards(root.cards)
            small_table.height = 54
            small_table.visible = true
            TagsState.selected_tag_row = 0
            small_table.take_focus()
            keyClick(Qt.Key_PageDown)
            compare(TagsState.selected_tag_row, 1)
            small_table.height = 204
        }

        function test_click_selects_and_the_table_takes_the_keys() {
            waitForRendering(page)
            const row3 = page.tags_table.table_rows.itemAtIndex(3)
            verify(row3)
            mouseClick(row3, 20, 10)
            compare(TagsState.selected_tag_row, 3)
            verify(page.tags_table.table_focus.activeFocus)
            keyClick(Qt.Key_Down)
            compare(TagsState.selected_tag_row, 4)
        }

        function test_rows_mark_events_stripes_and_selection() {
            waitForRendering(page)
            const rows = page.tags_table.table_rows
            TagsState.selected_tag_row = 2
            const with_events = rows.itemAtIndex(0), selected = rows.itemAtIndex(2), plain = rows.itemAtIndex(1)
            compare(with_events.card_cell.text_item.font.weight, 700)
            verify(!with_events.card_cell.text_item.font.italic)
            verify(plain.card_cell.text_item.font.italic)
            compare(plain.worker_cell.text_item.font.weight, 400)
            verify(!plain.worker_cell.text_item.font.italic)
            compare(plain.worker_cell.text, "")
            // Row 0 is striped at half the hover colour, row 1 is not, the current row takes the accent.
            compare(with_events.color, Qt.rgba(0x7C / 255, 0x7B / 255, 0x71 / 255, 0.5))
            compare(plain.color, Qt.rgba(0, 0, 0, 0))
            compare(selected.color, WidgetTheme.accent)
            compare(selected.card_cell.text_item.color, WidgetTheme.selection_foreground)
            compare(selected.card_cell.width, 350)
            compare(selected.worker_cell.x, 350)
        }

        function test_buttons_follow_the_selected_row_data() {
            return [
                { tag: "none selected", row: -1, enabled: [false, false, false] },
                { tag: "stale index", row: 5, enabled: [false, false, false] },
                { tag: "card with events and a worker", row: 0, enabled: [false, true, true] },
                { tag: "free card", row: 1, enabled: [true, true, false] },
                { tag: "assigned card without events", row: 2, enabled: [true, true, true] }
            ]
        }
        function test_buttons_follow_the_selected_row(data) {
            TagsState.selected_tag_row = data.row
            compare([page.delete_button.enabled, page.assign_button.enabled, page.unassign_button.enabled], data.enabled)
        }

        function test_buttons_follow_a_refresh_of_the_rows() {
            TagsState.selected_tag_row = 1
            verify(page.delete_button.enabled)
            verify(!page.unassign_button.enabled)
            // The same card comes back with a worker and events.
            const changed = root.cards.slice()
            changed[1] = root.card("00FF000001", "Ewa Lis", true)
            fixture.set_cards(changed)
            TagsState.selected_tag_row = 1
            verify(!page.delete_button.enabled)
            verify(page.unassign_button.enabled)
        }

        function test_buttons_act_on_the_selected_card() {
            TagsState.selected_tag_row = 2
            mouseClick(page.delete_button)
            mouseClick(page.unassign_button)
            compare(fixture.calls, [{ name: "check_and_delete_tag", args: ["00ee000002"] },
                                    { name: "unassign_tag", args: ["00ee000002"] }])
            TagsState.selected_tag_row = 0
            mouseClick(page.delete_button)
            compare(calls_named("check_and_delete_tag").length, 1)
            mouseClick(page.assign_button)
            compare(TagsState.tag_to_assign, "00AB12CD34")
            verify(page.assign_dialog)
            tryCompare(page.assign_dialog, "opened", true)
        }

        function test_filter_data() {
            return [
                { tag: "capitals find any case", text: "KOWAL", workers: ["Jan Kowalski", "anna kowalczyk"] },
                { tag: "a trailing space counts", text: "kowalski ", workers: [] },
                { tag: "inner space", text: "jan k", workers: ["Jan Kowalski"] },
                { tag: "capital Ł finds ł", text: "ŁUKASZ ŻÓŁĆ", workers: ["Łukasz Żółć"] },
                { tag: "small ł finds Ł", text: "łuk", workers: ["Łukasz Żółć"] },
                { tag: "l is not ł", text: "lukasz", workers: [] },
                { tag: "token in small letters", text: "ab12", workers: ["Jan Kowalski"] },
                { tag: "token in capitals", text: "EE00", workers: ["Łukasz Żółć"] },
                { tag: "nothing", text: "xyz", workers: [] },
                { tag: "empty keeps all", text: "", workers: ["Jan Kowalski", "", "Łukasz Żółć", "anna kowalczyk", "Zofia Nowak"] }
            ]
        }
        function test_filter(data) {
            TagsState.selected_tag_row = 3
            page.filter_field.set_value(data.text)
            compare(calls_named("filter_tags"), [[data.text]])
            compare(TagsState.tag_filter, data.text)
            compare(TagsState.selected_tag_row, 0)
            compare(shown("worker"), data.workers)
            compare(page.assign_button.enabled, data.workers.length > 0)
            page.filter_field.set_value("")
        }

        function test_typing_filters_at_every_key() {
            mouseClick(page.filter_field)
            for (const ch of "ko") keyClick(ch)
            compare(calls_named("filter_tags"), [["k"], ["ko"]])
            keyClick(Qt.Key_Return)
            compare(calls_named("filter_tags").length, 2)
            page.filter_field.set_value("")
        }

        function test_bars_scroll_when_narrow_and_the_table_keeps_50() {
            verify(!page.button_scroll.h_bar_visible)
            compare(page.tags_table.height + page.button_bar_height + page.filter_scroll_height + 10, page.height)
            const wide = page.tags_table.height
            host.width = 200
            verify(page.button_scroll.h_bar_visible)
            // The strip grows by its bar, which lies over its content.
            compare(page.button_bar_height, 14 + page.button_scroll.preferred_height)
            verify(page.tags_table.height < wide)
            // The table narrower than 650 scrolls sideways with its header.
            verify(page.tags_table.table_scroll.h_bar_visible)
            page.tags_table.table_scroll.viewport_x = -150
            compare(page.tags_table.header_cells.x, -150)
            page.tags_table.table_scroll.viewport_x = 0
            host.height = 100
            compare(page.tags_table.height, 50)
            host.width = Qt.binding(() => root.width - 235)
            host.height = Qt.binding(() => root.height - 20)
        }

        function test_thousand_cards_create_only_visible_rows() {
            const many = []
            for (let i = 0; i < 1000; ++i) many.push(root.card(String(1000000000 + i), ""))
            fixture.set_cards(many)
            waitForRendering(page)
            const list = page.tags_table.table_rows
            compare(page.tags_table.table_scroll.viewport_height, 34000)
            verify(list.count === 1000)
            verify(list.itemAtIndex(999) === null)
            page.tags_table.table_scroll.viewport_y = -(34000 - page.tags_table.table_scroll.visible_height)
            waitForRendering(page)
            compare(list.itemAtIndex(999).y, 33966)
            // Emptying the rows scrolls back to the top; the selection stays.
            TagsState.selected_tag_row = 7
            fixture.set_cards([])
            compare(page.tags_table.table_scroll.viewport_y, 0)
        }

        function test_rows_and_bar_stay_in_step_after_a_sort_and_a_refresh_while_scrolled() {
            const many = []
            for (let i = 0; i < 300; ++i) many.push(root.card(String(1000000000 + i), "Pracownik " + (1000 + (i * 7) % 300)))
            fixture.set_cards(many)
            waitForRendering(page)
            const table = page.tags_table
            const list = table.table_rows
            const scroll = table.table_scroll
            const in_step = () => {
                compare(list.contentY, -scroll.viewport_y)
                // The row drawn at the top of the visible part is the one the offset names.
                const top = Math.ceil(-scroll.viewport_y / 34)
                verify(list.itemAtIndex(top) !== null)
                compare(list.itemAtIndex(top).y - list.contentY, top * 34 + scroll.viewport_y)
            }
            scroll.viewport_y = -3400
            TagsState.selected_tag_row = 110
            waitForRendering(page)
            const token = TagsState.tag_rows.get(110).token
            mouseClick(header(1))
            waitForRendering(page)
            in_step()
            // The selected card moved; it is in view.
            compare(TagsState.tag_rows.get(TagsState.selected_tag_row).token, token)
            const top = TagsState.selected_tag_row * 34 + scroll.viewport_y
            verify(top >= 0 && top + 34 <= scroll.visible_height, top)
            // A refresh while scrolled keeps the offset and the rows drawn there.
            const offset = scroll.viewport_y
            fixture.set_cards(many)
            waitForRendering(page)
            compare(scroll.viewport_y, offset)
            in_step()
        }

        function test_screenshots_of_the_page_data() {
            return [{ tag: "light", dark: false }, { tag: "dark", dark: true }]
        }
        function test_screenshots_of_the_page(data) {
            fixture.set_dark(data.dark)
            compare(ThemeMode.dark, data.dark)
            const many = []
            const names = ["Łucja Wiśniewska", "Paweł Kowalczyk", "", "Zbigniew Żak", "Ewa Dąbrowska", "Józef Szymański"]
            for (let i = 0; i < 30; ++i)
                many.push(root.card(("000" + (4500000 + i * 7919).toString(16).toUpperCase()).slice(-10),
                                    names[i % 6], i % 3 === 0))
            fixture.set_cards(many)
            TagsState.selected_tag_row = 4
            wait(400)  // the buttons' colour animations
            verify(fixture.grab(page, "tags_page" + (data.dark ? "_dark" : "")) !== "")
            fixture.set_dark(false)
        }
    }
}
