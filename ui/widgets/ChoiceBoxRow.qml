import QtQuick

// One entry of a choice box's drop-down list; the current entry carries an accent mark.
Item {
    id: row

    property string text: ""
    property bool current: false
    // The row the keys have reached in the open list.
    property bool marked: false
    readonly property bool hovered: touch.containsMouse

    signal chosen()

    Accessible.role: Accessible.ListItem
    Accessible.name: text
    Accessible.selected: current
    Accessible.onPressAction: row.chosen()

    Rectangle {
        anchors.fill: parent
        anchors.margins: 1
        radius: 4
        color: {
            const c = WidgetTheme.rgba, d = WidgetTheme.dark
            if (touch.pressed) return d ? c(255, 255, 255, 10) : c(0, 0, 0, 6)
            if (row.hovered || row.current || row.marked) return d ? c(255, 255, 255, 15) : c(0, 0, 0, 10)
            return "transparent"
        }
        Behavior on color { ColorAnimation { duration: DialogLayout.anim_slow } }
    }

    Rectangle {
        visible: row.current
        x: 2
        width: 3
        height: 16
        radius: 1.5
        anchors.verticalCenter: parent.verticalCenter
        color: WidgetTheme.accent
    }

    Text {
        x: 12
        width: Math.max(0, row.width - 24)
        height: row.height
        text: row.text
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font.pixelSize: WidgetTheme.default_font_size * 1.0766
        color: WidgetTheme.dark ? "#FFFFFF" : WidgetTheme.rgba(0, 0, 0, 230)
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        hoverEnabled: true
        onClicked: row.chosen()
    }
}
