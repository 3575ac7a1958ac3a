import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// The Wi-Fi tab while the recorder's Wi-Fi status is being read: a spinner
// and "Pobieranie statusu z urządzenia…".
Item {
    id: note

    readonly property alias spinner: spinner
    readonly property alias text_item: label

    Column {
        x: 14
        y: 14
        width: Math.max(0, note.width - 28)
        spacing: 10

        LoadingSpinner {
            id: spinner
            objectName: "wifi_loading_spinner"
            x: (parent.width - width) / 2
            width: 48
            height: 48
            indeterminate: true
        }
        Text {
            id: label
            objectName: "wifi_loading_text"
            width: parent.width
            text: UiTexts.wifi_loading
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: DeviceConfigurationLook.text
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
