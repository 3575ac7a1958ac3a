import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// One row of an event dialog's form: a caption 100 wide, then 10 of gap and
// the row's control, 30 high.
Item {
    id: row

    property string label_text: ""
    default property alias control: slot.data
    readonly property alias label_item: label
    readonly property alias slot: slot

    height: Math.max(30, Math.ceil(label.implicitHeight))

    Text {
        id: label
        x: 0
        width: 100
        height: row.height
        text: row.label_text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: ThemeMode.dark ? WidgetTheme.rgba(232, 232, 232, 255) : "#000000"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Item {
        id: slot
        x: 110
        y: (row.height - 30) / 2
        width: Math.max(0, row.width - 110)
        height: 30
    }
}
