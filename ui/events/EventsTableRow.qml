pragma ComponentBehavior: Bound
import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// One event in the events table: worker, card, date and time, type, source
// and notes, one line each, cut with an ellipsis. Even rows are shaded; hover
// and selection colour the row. A deleted event's texts come struck through,
// each character followed by U+0336: the cells show them plain in a struck
// font, so that assistive tools read the plain text.
Rectangle {
    id: row

    required property int index
    required property string worker
    required property string card_token
    required property string display_date_time
    required property string type_label
    required property string source_label
    required property string notes
    required property Item table

    readonly property bool selected: index === table.selected_index
    readonly property bool hovered: touch.containsMouse
    readonly property color grey: ThemeMode.dark ? WidgetTheme.rgba(41, 40, 40, 255) : WidgetTheme.rgba(124, 123, 113, 255)
    readonly property alias cells: cell_row

    function plain(text) { return text.replace(/\u0336/g, "") }
    function struck(text) { return text.indexOf("\u0336") >= 0 }

    width: table.content_width
    height: 34
    radius: 4
    border.width: 0
    color: selected ? WidgetTheme.accent
         : hovered ? grey
         : index % 2 === 0 ? Qt.rgba(grey.r, grey.g, grey.b, 0.5)
         : "transparent"

    MouseArea {
        id: touch
        anchors.fill: parent
        hoverEnabled: true
        onClicked: {
            row.table.take_focus()
            row.table.choose_row(row.index)
        }
    }

    Row {
        id: cell_row
        height: row.height
        DataTableCell {
            width: row.table.worker_column_width
            height: row.height
            text: row.plain(row.worker)
            struck: row.struck(row.worker)
            highlighted: row.selected
        }
        DataTableCell {
            width: row.table.tag_column_width
            height: row.height
            text: row.plain(row.card_token)
            struck: row.struck(row.card_token)
            highlighted: row.selected
        }
        DataTableCell {
            width: row.table.datetime_column_width
            height: row.height
            text: row.plain(row.display_date_time)
            struck: row.struck(row.display_date_time)
            highlighted: row.selected
        }
        DataTableCell {
            width: row.table.type_column_width
            height: row.height
            text: row.plain(row.type_label)
            struck: row.struck(row.type_label)
            highlighted: row.selected
        }
        DataTableCell {
            width: row.table.source_column_width
            height: row.height
            text: row.plain(row.source_label)
            struck: row.struck(row.source_label)
            highlighted: row.selected
        }
        DataTableCell {
            width: row.table.notes_width
            height: row.height
            text: row.notes
            highlighted: row.selected
        }
    }
}
