import QtQuick

// One cell of the date picker's month grid; day_number 0 is an empty cell.
Item {
    id: cell

    property int cell_index: 0
    property int day_number: 0
    property bool is_picked: false
    readonly property bool interactive: day_number > 0
    readonly property bool hovered: interactive && touch.containsMouse
    readonly property alias label: day_text

    signal picked(int day)

    height: 34

    Rectangle {
        x: 0
        y: 0
        width: cell.width
        height: cell.height
        radius: 4
        color: cell.is_picked ? (WidgetTheme.dark ? "#4FC3F7" : "#1565C0")
             : cell.hovered ? (WidgetTheme.dark ? "#292828" : "#7C7B71")
             : "transparent"
    }

    Text {
        id: day_text
        x: 0
        width: Math.max(0, cell.width - 6)
        height: implicitHeight
        y: (cell.height - height) * 0.5
        text: cell.day_number > 0 ? String(cell.day_number) : ""
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 13
        color: cell.is_picked ? (WidgetTheme.dark ? "#000000" : "#FFFFFF")
                              : (WidgetTheme.dark ? "#E8E8E8" : "#000000")
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        enabled: cell.interactive
        hoverEnabled: true
        onClicked: cell.picked(cell.day_number)
    }
}
