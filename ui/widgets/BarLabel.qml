import QtQuick

// A label in the row of a bar under a page's table: one line at its own
// width, centred vertically in the row. The page binds `dark` to the colour
// scheme it follows.
Text {
    property bool dark: WidgetTheme.dark

    width: Math.ceil(implicitWidth)
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignLeft
    verticalAlignment: Text.AlignVCenter
    color: dark ? WidgetTheme.rgba(232, 232, 232, 255) : "#000000"
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
