import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals

// One build of the version choice: a ring, filled while the build is the
// chosen one, and its name; dimmed and inert while the build is not offered.
Item {
    id: row
    property string text: ""
    property bool available: false
    property bool selected: false
    readonly property color row_color: ThemeMode.dark ? (available ? "#E8E8E8" : "#9E9E9E") : "#000000"
    signal picked()

    Layout.fillWidth: true
    Layout.preferredHeight: 22
    Layout.minimumHeight: 22
    Layout.maximumHeight: 22
    implicitWidth: 24 + label.implicitWidth
    opacity: available ? 1.0 : 0.45

    Rectangle {
        objectName: "ring"
        x: 0
        y: 0
        width: 16
        height: 16
        radius: 8
        color: "transparent"
        border.width: 2
        border.color: row.row_color
        Rectangle {
            objectName: "dot"
            visible: row.available && row.selected
            x: 4
            y: 4
            width: 8
            height: 8
            radius: 4
            color: row.row_color
        }
    }
    Text {
        id: label
        objectName: "label"
        x: 24
        width: Math.max(0, row.width - 24)
        height: 22
        text: row.text
        textFormat: Text.PlainText
        font.pixelSize: 13
        verticalAlignment: Text.AlignVCenter
        color: row.row_color
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    MouseArea {
        anchors.fill: parent
        enabled: row.available
        onClicked: row.picked()
    }
}
