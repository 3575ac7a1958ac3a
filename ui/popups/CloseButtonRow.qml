import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals

// The row with the close button of the result popups ("Zamknij" in every language).
Item {
    id: row
    property bool active: true
    property real button_width: 160
    readonly property alias button: close_button
    signal clicked()

    Layout.fillWidth: true
    Layout.preferredHeight: 30
    Layout.minimumHeight: 30
    Layout.maximumHeight: 30

    PopupButton {
        id: close_button
        objectName: "close_button"
        x: Math.round((row.width - row.button_width) / 2)
        width: row.button_width
        height: 30
        text: UiTexts.btn_close
        active: row.active
        opacity: row.active ? 1.0 : 0.5
        onClicked: row.clicked()
    }
}
