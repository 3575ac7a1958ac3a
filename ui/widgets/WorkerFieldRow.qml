import QtQuick

// One framed row of a worker dialog: a caption and its text field.
// The frame turns red-orange while `error` is set. The dialog binds `dark`
// to the colour scheme it follows.
Rectangle {
    id: row

    property bool dark: WidgetTheme.dark
    property string label_text: ""
    property string placeholder_text: ""
    property bool read_only: false
    property bool error: false
    readonly property alias field: field
    readonly property alias label_item: label

    signal edited(string text)

    // Caption cell at least 110 wide; the field takes the rest but never less than 160.
    readonly property real label_width: Math.max(110, Math.ceil(label.implicitWidth))
    readonly property real minimum_width: 2 + label_width + 10 + 160 + 2

    implicitHeight: Math.max(30, Math.ceil(label.implicitHeight)) + 4
    height: implicitHeight
    radius: 4
    border.width: 1
    border.color: error ? DialogLayout.warning_color : "transparent"
    color: "transparent"

    Text {
        id: label
        x: 2
        y: 2
        width: row.label_width
        height: row.height - 4
        text: row.label_text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        color: row.dark ? WidgetTheme.rgba(232, 232, 232, 255) : "#000000"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    TextFieldBox {
        id: field
        x: 2 + row.label_width + 10
        y: 2
        width: Math.max(160, row.width - x - 2)
        height: 30
        placeholder_text: row.placeholder_text
        read_only: row.read_only
        Accessible.name: row.label_text
        onEdited: (value) => row.edited(value)
    }
}
