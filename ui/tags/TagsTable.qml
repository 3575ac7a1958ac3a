pragma ComponentBehavior: Bound
import QtQuick
import Vurnal.Widgets

// Two-column table of cards: a header that asks for sorting on click and a
// scrolling list that creates rows only for the visible part. The current row
// is owned by the holder: the table reads `current_row` and asks for changes
// through `row_selected`. The table never reorders its rows itself.
Item {
    id: table

    property var rows: null
    property int current_row: -1
    property string column_1_title: ""
    property string column_2_title: ""
    property real column_1_width: 350
    property real column_2_min_width: 300
    property int active_sort_column: -1
    property bool active_sort_ascending: true

    readonly property int row_count: rows ? rows.count : 0
    readonly property real visible_height: Math.max(0, height - 34)
    // As wide as the view, or as wide as the columns need; the vertical bar lies over the rows.
    readonly property real content_width: row_count === 0
        ? table.width
        : Math.max(table.width, column_1_width + column_2_min_width)
    readonly property alias table_scroll: table_scroll
    readonly property alias table_rows: table_rows
    readonly property alias table_focus: table_focus
    readonly property alias header_cells: header_row
    readonly property alias list_area: table_body

    signal sort_ascending_requested(int column)
    signal sort_descending_requested(int column)
    signal row_selected(int index)

    // Header click: the same column ascending turns descending; anything else sorts ascending.
    function sort_by_column(column) {
        if (active_sort_column === column && active_sort_ascending) {
            active_sort_ascending = false
            sort_descending_requested(column)
        } else {
            active_sort_column = column
            active_sort_ascending = true
            sort_ascending_requested(column)
        }
    }

    function take_focus() {
        table_focus.forceActiveFocus(Qt.MouseFocusReason)
    }

    // A row as it was clicked.
    function choose_row(index) {
        row_selected(index)
    }

    // Makes the row (clamped to the list) current and scrolls it into view.
    function set_current_row(index) {
        let r = Math.min(row_count - 1, index)
        r = Math.max(r, 0)
        row_selected(r)
        const top = r * 34
        if (table_scroll.viewport_y + top < 0)
            table_scroll.viewport_y = -top
        if (table_scroll.viewport_y + top + 34 > table_scroll.visible_height)
            table_scroll.viewport_y = Math.min(0, table_scroll.visible_height - top - 34)
    }

    // A computed index as a 32-bit integer, saturating at the integer range.
    function to_int(value) {
        if (isNaN(value)) return 0
        return Math.max(-2147483648, Math.min(2147483647, Math.trunc(value)))
    }

    Item {
        id: table_header
        width: table.width
        height: 34
        clip: true

        Row {
            id: header_row
            x: table_scroll.viewport_x
            readonly property real header_width: Math.max(table.width, table.content_width)
            width: header_width
            height: 34
            TableHeaderCell {
                cell_width: table.column_1_width
                title: table.column_1_title
                onClicked: table.sort_by_column(0)
            }
            TableHeaderCell {
                cell_width: Math.max(table.column_2_min_width, header_row.header_width - table.column_1_width)
                title: table.column_2_title
                onClicked: table.sort_by_column(1)
            }
        }
    }

    Item {
        id: table_body
        y: 34
        width: table.width
        height: table.visible_height
        Accessible.role: Accessible.List
        Accessible.name: ""

        ScrollPanel {
            id: table_scroll
            anchors.fill: parent
            viewport_width: table.content_width
            viewport_height: table.row_count * 34

            ListView {
                id: table_rows
                // The view stays over the visible part; the panel's offset scrolls its content.
                y: -table_scroll.viewport_y
                width: table.content_width
                height: table_scroll.visible_height
                contentY: -table_scroll.viewport_y
                interactive: false
                boundsBehavior: Flickable.StopAtBounds
                reuseItems: true
                model: table.rows
                delegate: TagsTableRow {
                    table: table
                }
            }
            RowsInStep {
                view: table_rows
                panel: table_scroll
                current_row: table.current_row
            }
        }
    }

    // Holds the keyboard focus for the table's keys; modifiers are not looked at.
    Item {
        id: table_focus
        width: 0
        height: table.height
        activeFocusOnTab: true
        Keys.onPressed: (event) => {
            const n = table.row_count
            if (n === 0) {
                event.accepted = false
                return
            }
            const s = table.current_row
            const page = Math.max(Math.floor(table_scroll.visible_height / 34), 1)
            let target
            switch (event.key) {
            case Qt.Key_Up: target = s - 1; break
            case Qt.Key_Down: target = s + 1; break
            case Qt.Key_Home: target = 0; break
            case Qt.Key_End: target = n - 1; break
            case Qt.Key_PageUp: target = s - page; break
            case Qt.Key_PageDown: target = s + page; break
            default:
                event.accepted = false
                return
            }
            event.accepted = true
            table.set_current_row(table.to_int(target))
        }
    }
}
