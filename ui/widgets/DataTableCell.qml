import QtQuick

// One text cell of a table row.
Item {
    id: root

    property string text: ""
    property bool highlighted: false
    // Drawn struck through (a deleted entry); the text itself stays plain.
    property bool struck: false

    readonly property alias text_item: label

    clip: true
    implicitHeight: label.implicitHeight

    Text {
        id: label
        x: 12
        width: Math.max(0, root.width - 24)
        height: implicitHeight
        y: (root.height - height) / 2
        text: root.text
        textFormat: Text.PlainText
        font.pixelSize: WidgetTheme.default_font_size
        font.weight: 400
        font.strikeout: root.struck
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        wrapMode: Text.NoWrap
        maximumLineCount: 1
        color: root.highlighted ? WidgetTheme.background : (WidgetTheme.dark ? "#E8E8E8" : "#000000")
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
