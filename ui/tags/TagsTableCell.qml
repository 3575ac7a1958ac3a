import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// One text cell of the tags table. With `usage_style` the text is bold while
// `used` holds and italic otherwise; the text never leaves the cell.
Item {
    id: cell

    property string text: ""
    property bool selected: false
    property bool usage_style: false
    property bool used: false
    readonly property alias text_item: label

    clip: true

    Text {
        id: label
        x: 12
        width: Math.max(0, cell.width - 24)
        height: implicitHeight
        y: (cell.height - height) / 2
        text: cell.text
        textFormat: Text.PlainText
        font.pixelSize: WidgetTheme.default_font_size
        font.weight: cell.usage_style && cell.used ? 700 : 400
        font.italic: cell.usage_style && !cell.used
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignLeft
        elide: Text.ElideRight
        wrapMode: Text.NoWrap
        maximumLineCount: 1
        color: cell.selected ? WidgetTheme.selection_foreground : (ThemeMode.dark ? "#E8E8E8" : "#000000")
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
