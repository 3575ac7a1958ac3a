pragma ComponentBehavior: Bound
import QtQuick
import Vurnal.Widgets

// Four-column table of workers: a fixed header that sorts on click and a
// scrolling body that creates rows only for the visible part. The selection
// is owned by the holder: the table reads `selected_row` and asks for changes
// through `row_selected`.
Item {
    id: table

    property var rows: null
    property int selected_row: -1
    property string name_column_title: ""
    property string position_column_title: ""
    property string department_column_title: ""
    property string tags_column_title: ""
    property real name_column_width: 300
    property real position_column_width: 180
    property real department_column_width: 180
    property real tags_column_min_width: 100
    property int sort_column: -1
    property bool sort_ascending: true

    readonly property int row_count: rows ? rows.count : 0
    readonly property real columns_minimum_width: name_column_width + position_column_width
                                                  + department_column_width + tags_column_min_width
    // As wide as the view, or as wide as the columns need; the vertical bar lies over the rows.
    readonly property real content_width: Math.max(table_body.width,
                                                   columns_minimum_width)
    readonly property alias table_scroll: table_scroll
    readonly property alias table_rows: table_rows
    readonly property alias table_focus: table_focus
    readonly property alias header_cells: header_row

    signal sort_ascending_by(int column)
    signal sort_descending_by(int column)
    signal row_selected(int index)

    function sort_by_column(column) {
        if (sort_column === column && sort_ascending) {
            sort_ascending = false
            sort_descending_by(column)
        } else {
            sort_column = column
            sort_ascending = true
            sort_ascending_by(column)
        }
    }

    function take_focus() {
        table_focus.forceActiveFocus(Qt.MouseFocusReason)
    }

    // Selects a row as it was clicked.
    function choose_row(index) {
        row_selected(index)
    }

    // Selects a row clamped to the list and scrolls it into view (rows taken as 34 high).
    function select_row(index) {
        const n = row_count
        let i = Math.min(index, n - 1)
        i = Math.max(i, 0)
        row_selected(i)
        const top = i * 34
        if (table_scroll.viewport_y + top < 0)
            table_scroll.viewport_y = -top
        if (table_scroll.viewport_y + top + 34 > table_scroll.visible_height)
            table_scroll.viewport_y = Math.min(0, table_scroll.visible_height - top - 34)
    }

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
                cell_width: table.name_column_width
                title: table.name_column_title
                onClicked: table.sort_by_column(0)
            }
            TableHeaderCell {
                cell_width: table.position_column_width
                title: table.position_column_title
                onClicked: table.sort_by_column(1)
            }
            TableHeaderCell {
                cell_width: table.department_column_width
                title: table.department_column_title
                onClicked: table.sort_by_column(2)
            }
            TableHeaderCell {
                cell_width: Math.max(table.tags_column_min_width, header_row.header_width - table.name_column_width
                                     - table.position_column_width - table.department_column_width)
                title: table.tags_column_title
                onClicked: table.sort_by_column(3)
            }
        }
    }

    Item {
        id: table_body
        y: 34
        width: table.width
        height: Math.max(0, table.height - 34)
        Accessible.role: Accessible.List
        Accessible.name: ""

        ScrollPanel {
            id: table_scroll
            anchors.fill: parent
            viewport_width: table.content_width
            viewport_height: Math.max(table_rows.contentHeight, 0)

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
                delegate: WorkerRowDelegate {
                    table: table
                }
            }
            RowsInStep {
                view: table_rows
                panel: table_scroll
                current_row: table.selected_row
            }
        }
    }

    // Holds the keyboard focus for the table's keys.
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
            const s = table.selected_row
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
            table.select_row(table.to_int(target))
        }
    }
}
