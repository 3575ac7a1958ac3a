pragma ComponentBehavior: Bound
import QtQuick
import Vurnal.Widgets

// The table of clock events: a header of six captions that scrolls sideways
// with the body and sorts on click, and a scrolling body that creates rows
// only for its visible part. The selection is the holder's: the table reads
// `selected_index` and asks for changes through `row_selected`.
Item {
    id: table

    property var rows: null
    property int selected_index: -1
    property string worker_caption: ""
    property string tag_caption: ""
    property string datetime_caption: ""
    property string type_caption: ""
    property string source_caption: ""
    property string notes_caption: ""
    property real worker_column_width: 300
    property real tag_column_width: 150
    property real datetime_column_width: 190
    property real type_column_width: 220
    property real source_column_width: 200
    property real notes_column_width: 170
    property int sort_column: -1
    property bool sort_ascending: true

    readonly property int row_count: rows ? rows.count : 0
    readonly property real row_height: 34
    readonly property real columns_width: worker_column_width + tag_column_width + datetime_column_width
                                          + type_column_width + source_column_width + notes_column_width
    // As wide as the view, or as wide as the columns need; the vertical bar lies over the rows.
    readonly property real content_width: Math.max(table_body.width,
                                                   columns_width)
    // The notes column takes what the others leave.
    readonly property real notes_width: content_width - worker_column_width - tag_column_width
                                        - datetime_column_width - type_column_width - source_column_width
    readonly property alias table_scroll: table_scroll
    readonly property alias table_rows: table_rows
    readonly property alias table_focus: table_focus
    readonly property alias header_cells: header_row

    signal ascending_sort_requested(int column)
    signal descending_sort_requested(int column)
    signal row_selected(int index)

    // The first click on a column sorts it ascending, the next descending.
    function sort_by_column(column) {
        if (sort_column === column && sort_ascending) {
            sort_ascending = false
            descending_sort_requested(column)
        } else {
            sort_column = column
            sort_ascending = true
            ascending_sort_requested(column)
        }
    }

    function take_focus() {
        table_focus.forceActiveFocus(Qt.MouseFocusReason)
    }

    function choose_row(index) {
        row_selected(index)
    }

    // A row above the visible part becomes the first visible row, one below it the last.
    function scroll_row_into_view(index) {
        const top = index * row_height
        if (table_scroll.viewport_y + top < 0)
            table_scroll.viewport_y = -top
        if (table_scroll.viewport_y + top + row_height > table_scroll.visible_height)
            table_scroll.viewport_y = Math.min(0, table_scroll.visible_height - top - row_height)
    }

    // Selects a row clamped to the list and brings it into view.
    function select_row(index) {
        let i = Math.min(index, row_count - 1)
        i = Math.max(i, 0)
        row_selected(i)
        scroll_row_into_view(i)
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
                cell_width: table.worker_column_width
                title: table.worker_caption
                onClicked: table.sort_by_column(0)
            }
            TableHeaderCell {
                cell_width: table.tag_column_width
                title: table.tag_caption
                onClicked: table.sort_by_column(1)
            }
            TableHeaderCell {
                cell_width: table.datetime_column_width
                title: table.datetime_caption
                onClicked: table.sort_by_column(2)
            }
            TableHeaderCell {
                cell_width: table.type_column_width
                title: table.type_caption
                onClicked: table.sort_by_column(3)
            }
            TableHeaderCell {
                cell_width: table.source_column_width
                title: table.source_caption
                onClicked: table.sort_by_column(4)
            }
            TableHeaderCell {
                // Over the body's vertical bar as well, so the strip has no gap.
                cell_width: Math.max(table.notes_width, header_row.width - table.content_width + table.notes_width)
                title: table.notes_caption
                onClicked: table.sort_by_column(5)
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
                delegate: EventsTableRow {
                    table: table
                }
            }
            RowsInStep {
                view: table_rows
                panel: table_scroll
                current_row: table.selected_index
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
            const s = table.selected_index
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
