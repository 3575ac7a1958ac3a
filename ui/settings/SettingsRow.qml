import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// A row of a settings card: a word-wrapped, vertically centred label of fixed
// width and the row's control beside it, 10 further right. The control is the
// row's child; it is placed in `control_area` (x label_width + 10, the rest of
// the row). The row is as high as its label's text and at least `min_height`,
// or exactly `fixed_height` when that is set.
Item {
    id: row

    property string label: ""
    property real label_width: 240
    property real min_height: 30
    // Below 0: the height follows the label.
    property real fixed_height: -1
    default property alias control: control_area.data

    readonly property real control_x: label_width + 10
    readonly property real control_width: width - control_x
    readonly property alias label_item: label_text
    readonly property alias control_area: control_area

    width: parent ? parent.width : 0
    height: fixed_height >= 0 ? fixed_height : Math.max(min_height, Math.ceil(label_text.implicitHeight))

    Text {
        id: label_text
        objectName: "row_label"
        x: 0
        y: 0
        width: row.label_width
        height: row.height
        text: row.label
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        color: ThemeMode.dark ? WidgetTheme.rgba(232, 232, 232, 255) : "#000000"
        Accessible.role: Accessible.StaticText
        Accessible.name: row.label
    }

    Item {
        id: control_area
        x: row.control_x
        y: 0
        width: Math.max(0, row.control_width)
        height: row.height
    }
}
