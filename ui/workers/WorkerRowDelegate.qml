pragma ComponentBehavior: Bound
import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// One worker in the workers table: name, position, department and the cards,
// one card per line. Even rows are shaded; hover and selection colour the row.
Rectangle {
    id: row

    required property int index
    required property string display_name
    required property string position
    required property string department
    required property string tags_text
    required property int tag_lines
    required property Item table

    readonly property bool selected: index === table.selected_row
    readonly property bool hovered: touch.containsMouse
    readonly property color hover_color: Theme.dark_color_scheme ? "#292828" : "#7C7B71"

    width: table.content_width
    height: Math.max(tag_lines * 20, 34)
    radius: 4
    border.width: 0
    color: selected ? WidgetTheme.row_selection_background
         : hovered ? hover_color
         : index % 2 === 0 ? Qt.rgba(hover_color.r, hover_color.g, hover_color.b, 0.5)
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
        height: row.height
        DataTableCell {
            width: row.table.name_column_width
            height: row.height
            text: row.display_name
            highlighted: row.selected
        }
        DataTableCell {
            width: row.table.position_column_width
            height: row.height
            text: row.position
            highlighted: row.selected
        }
        DataTableCell {
            width: row.table.department_column_width
            height: row.height
            text: row.department
            highlighted: row.selected
        }
        DataTableCell {
            width: Math.max(row.table.tags_column_min_width,
                            row.width - row.table.name_column_width - row.table.position_column_width
                            - row.table.department_column_width)
            height: row.height
            text: row.tags_text
            highlighted: row.selected
            text_item.maximumLineCount: Math.max(1, row.tag_lines)
        }
    }
}
