import QtQuick
import Vurnal
import QtQuick.Layouts

// The row of two buttons of the question popups, (width − 10) / 2 wide each
// and 10 apart; without the right one the left one stands in the middle.
Item {
    id: row
    property string left_text: ""
    property string right_text: ""
    property string left_name: "left_button"
    property string right_name: "right_button"
    property bool left_active: true
    property bool right_visible: true
    readonly property real button_width: (width - 10) / 2
    readonly property alias left_button: left
    readonly property alias right_button: right
    signal left_clicked()
    signal right_clicked()

    Layout.fillWidth: true
    Layout.preferredHeight: 30
    Layout.minimumHeight: 30
    Layout.maximumHeight: 30

    PopupButton {
        id: left
        objectName: row.left_name
        x: row.right_visible ? 0 : (row.width - row.button_width) / 2
        width: row.button_width
        height: 30
        text: row.left_text
        active: row.left_active
        opacity: row.left_active ? 1.0 : 0.5
        onClicked: row.left_clicked()
    }
    PopupButton {
        id: right
        objectName: row.right_name
        visible: row.right_visible
        x: row.button_width + 10
        width: row.button_width
        height: 30
        text: row.right_text
        onClicked: row.right_clicked()
    }
}
