import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals

// The row with the single centred button of the result popups: "Zamknij" in
// every language, unless the popup names another caption.
Item {
    id: row
    property string text: UiTexts.btn_close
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
        text: row.text
        active: row.active
        opacity: row.active ? 1.0 : 0.5
        onClicked: row.clicked()
    }
}
