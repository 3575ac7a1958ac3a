pragma ComponentBehavior: Bound
import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// One card of the tags table: the card and the worker it is assigned to.
// Even rows are shaded; hover and selection colour the row; cards with clock
// events are bold, cards without italic.
Rectangle {
    id: row

    required property int index
    required property string token
    required property string worker
    required property bool has_events
    required property Item table

    readonly property bool selected: index === table.current_row
    readonly property bool hovered: touch.containsMouse
    readonly property color hover_color: ThemeMode.dark ? "#292828" : "#7C7B71"
    readonly property alias card_cell: card_cell
    readonly property alias worker_cell: worker_cell

    width: table.content_width
    height: 34
    radius: 4
    border.width: 0
    color: selected ? WidgetTheme.accent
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

    TagsTableCell {
        id: card_cell
        x: 0
        width: row.table.column_1_width
        height: row.height
        text: row.token
        selected: row.selected
        usage_style: true
        used: row.has_events
    }
    TagsTableCell {
        id: worker_cell
        x: row.table.column_1_width
        width: Math.max(row.table.column_2_min_width, row.width - row.table.column_1_width)
        height: row.height
        text: row.worker
        selected: row.selected
    }
}
