import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// A label of a control area's row: one line at its own width, centred
// vertically in the row.
Text {
    width: Math.ceil(implicitWidth)
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignLeft
    verticalAlignment: Text.AlignVCenter
    color: ThemeMode.dark ? WidgetTheme.rgba(232, 232, 232, 255) : "#000000"
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
