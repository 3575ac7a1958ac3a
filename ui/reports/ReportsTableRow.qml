pragma ComponentBehavior: Bound
import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// One work period in the results table: worker, start, end, duration, type
// and notes, one line each, cut with an ellipsis. Even rows are shaded; hover
// and the current row colour the row.
Rectangle {
    id: row

    required property int index
    required property string name
    required property string start
    required property string end
    required property string duration
    required property string type
    required property string notes
    required property Item table

    readonly property bool is_current: index === table.current_row
    readonly property bool hovered: touch.containsMouse
    readonly property color grey: ThemeMode.dark ? WidgetTheme.rgba(41, 40, 40, 255) : WidgetTheme.rgba(124, 123, 113, 255)
    readonly property alias cells: cell_row

    width: table.content_width
    height: 34
    radius: 4
    border.width: 0
    color: is_current ? WidgetTheme.row_selection_background
         : hovered ? grey
         : index % 2 === 0 ? Qt.rgba(grey.r, grey.g, grey.b, 0.5)
         : "transparent"

    MouseArea {
        id: touch
        anchors.fill: parent
        hoverEnabled: true
        onClicked: {
            row.table.take_focus()
            row.table.row_selected(row.index)
        }
    }

    Row {
        id: cell_row
        height: row.height
        DataTableCell {
            width: row.table.name_width
            height: row.height
            text: row.name
            highlighted: row.is_current
        }
        DataTableCell {
            width: row.table.start_width
            height: row.height
            text: row.start
            highlighted: row.is_current
        }
        DataTableCell {
            width: row.table.end_width
            height: row.height
            text: row.end
            highlighted: row.is_current
        }
        DataTableCell {
            width: row.table.duration_width
            height: row.height
            text: row.duration
            highlighted: row.is_current
        }
        DataTableCell {
            width: row.table.type_width
            height: row.height
            text: row.type
            highlighted: row.is_current
        }
        DataTableCell {
            width: row.table.notes_width
            height: row.height
            text: row.notes
            highlighted: row.is_current
        }
    }
}
