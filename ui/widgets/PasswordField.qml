import QtQuick

// Show/hide toggle of a password text field.
Item {
    id: root

    property bool revealed: false
    property color color: "#212121"

    implicitWidth: 24
    implicitHeight: 24

    Accessible.role: Accessible.Button
    Accessible.checkable: true
    Accessible.checked: revealed
    Accessible.onPressAction: root.revealed = !root.revealed

    // The open eye offers to show the password, the crossed eye to hide it.
    EyeIcon {
        x: 0
        y: 0
        width: 24
        height: root.height
        crossed: root.revealed
        color: root.color
    }

    MouseArea {
        anchors.fill: parent
        onClicked: root.revealed = !root.revealed
    }
}
