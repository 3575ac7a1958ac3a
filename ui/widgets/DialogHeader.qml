import QtQuick

// Title bar of a dialog: the title over a 1 px separator line.
Item {
    id: root

    property string title: ""
    property bool wrap_title: false

    readonly property alias title_item: title_text
    readonly property alias separator_item: separator

    implicitWidth: title_text.implicitWidth
    implicitHeight: wrap_title ? title_text.implicitHeight + 12 : 30

    Text {
        id: title_text
        x: 0
        y: 0
        width: root.width
        height: Math.max(0, root.height - 1)
        text: root.title
        textFormat: Text.PlainText
        font.pixelSize: 15
        font.weight: 600
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignTop
        wrapMode: root.wrap_title ? Text.WordWrap : Text.NoWrap
        color: WidgetTheme.dark ? "#E8E8E8" : "#000000"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Rectangle {
        id: separator
        x: 0
        y: root.height - 1
        width: root.width
        height: 1
        color: WidgetTheme.dark ? "#292828" : "#7C7B71"
    }
}
