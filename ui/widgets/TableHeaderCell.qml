import QtQuick

// Column title of a table page.
Item {
    id: root

    property string title: ""
    property real cell_width: 100

    readonly property alias caption_item: caption
    readonly property alias line_item: bottom_line

    signal clicked()

    readonly property color fill_color: WidgetTheme.dark ? "#292828" : "#7C7B71"

    width: cell_width
    height: 34
    implicitWidth: cell_width
    implicitHeight: 34

    Rectangle {
        id: background
        x: 0
        y: 0
        width: root.cell_width
        height: 34
        color: root.fill_color
    }

    Text {
        id: caption
        x: 12
        width: Math.max(0, root.cell_width - 24)
        height: implicitHeight
        y: (34 - height) / 2
        visible: width > 0
        text: root.title
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.weight: 600
        elide: Text.ElideRight
        color: WidgetTheme.dark ? "#9E9E9E" : "#000000"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Rectangle {
        id: bottom_line
        x: 0
        y: 33
        width: root.cell_width
        height: 1
        color: root.fill_color
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
