import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// A message of a tag dialog: wrapped, centred, in the window's default font.
// A warning is orange in both schemes; other texts are black, or #E8E8E8 in
// the dark scheme.
Text {
    property bool warning: false

    textFormat: Text.PlainText
    wrapMode: Text.WordWrap
    horizontalAlignment: Text.AlignHCenter
    color: warning ? DialogLayout.warning_color : (ThemeMode.dark ? WidgetTheme.rgba(232, 232, 232, 255) : "#000000")
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
