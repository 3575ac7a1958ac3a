pragma ComponentBehavior: Bound
import QtQuick
import Vurnal.Widgets

// The results table of the reports page: a header of six captions that
// scrolls sideways with the body and asks for a sort on click, and a
// scrolling body that creates rows only for its visible part. The current row
// is the holder's: the table reads `current_row` and asks for changes
// through `row_selected`.
Item {
    id: table

    property var rows: null
    property int current_row: -1
    property string name_title: ""
    property string start_title: ""
    property string end_title: ""
    property string duration_title: ""
    property string type_title: ""
    property string notes_title: ""
    property real name_width: 300
    property real start_width: 200
    property real end_width: 200
    property real duration_width: 120
    property real type_width: 165
    property real notes_min_width: 170
    property int sort_column: -1
    property bool sort_ascending: true

    readonly property int row_count: rows ? rows.count : 0
    readonly property real row_height: 34
    readonly property real columns_width: name_width + start_width + end_width + duration_width + type_width
                                          + notes_min_width
    // As wide as the view, or as wide as the columns need; the vertical bar lies over the rows.
    readonly property real content_width: Math.max(table_body.width,
                                                   columns_width)
    // The notes column takes what the others leave.
    readonly property real notes_width: content_width - name_width - start_width - end_width - duration_width
                                        - type_width
    readonly property alias table_scroll: table_scroll
    readonly property alias table_rows: table_rows
    readonly property alias table_focus: table_focus
    readonly property alias header_cells: header_row

    signal sort_asc(int column)
    signal sort_desc(int column)
    signal row_selected(int index)

    // The first click on a column asks for an ascending sort, the next for a
    // descending one; a click on another column starts ascending.
    function sort_by(column) {
        if (sort_column === column && sort_ascending) {
            sort_ascending = false
            sort_desc(column)
        } else {
            sort_column = column
            sort_ascending = true
            sort_asc(column)
        }
    }

    function take_focus() {
        table_focus.forceActiveFocus(Qt.MouseFocusReason)
    }

    // Makes a row current and brings it into view: clamped to the rows (0
    // without rows), scrolled the least that shows the whole row.
    function select_row(index) {
        const i = Math.max(0, Math.min(row_count - 1, index))
        row_selected(i)
        const top = i * row_height
        if (table_scroll.viewport_y + top < 0)
            table_scroll.viewport_y = -top
        else if (table_scroll.viewport_y + top + row_height > table_scroll.visible_height)
            table_scroll.viewport_y = Math.min(0, table_scroll.visible_height - top - row_height)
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
            width: Math.max(table.width, table.content_width)
            height: 34
            TableHeaderCell {
                cell_width: table.name_width
                title: table.name_title
                onClicked: table.sort_by(0)
            }
            TableHeaderCell {
                cell_width: table.start_width
                title: table.start_title
                onClicked: table.sort_by(1)
            }
            TableHeaderCell {
                cell_width: table.end_width
                title: table.end_title
                onClicked: table.sort_by(2)
            }
            TableHeaderCell {
                cell_width: table.duration_width
                title: table.duration_title
                onClicked: table.sort_by(3)
            }
            TableHeaderCell {
                cell_width: table.type_width
                title: table.type_title
                onClicked: table.sort_by(4)
            }
            TableHeaderCell {
                // Over the body's vertical bar as well, so the strip has no gap.
                cell_width: Math.max(table.notes_width, header_row.width - table.content_width + table.notes_width)
                title: table.notes_title
                onClicked: table.sort_by(5)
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
            viewport_height: table.row_count * table.row_height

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
                cacheBuffer: 0
                model: table.rows
                delegate: ReportsTableRow {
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
            const s = table.current_row
            const page = Math.max(Math.floor(table_scroll.visible_height / table.row_height), 1)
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
