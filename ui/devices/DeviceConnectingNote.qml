import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// Stands in a card while its recorder is being connected: a 16 × 16 spinner
// and the connecting text, 8 apart, from the left.
Item {
    id: note

    readonly property alias spinner: spinner
    readonly property alias label: label

    implicitWidth: 16 + 8 + Math.ceil(label.implicitWidth)
    implicitHeight: Math.max(16, Math.ceil(label.implicitHeight))

    LoadingSpinner {
        id: spinner
        objectName: "connecting_spinner"
        x: 0
        y: 0
        width: 16
        height: 16
        indeterminate: true
    }

    Text {
        id: label
        objectName: "connecting_text"
        x: 24
        y: 0
        height: note.height
        text: UiTexts.lbl_connecting
        textFormat: Text.PlainText
        font.pixelSize: 14
        verticalAlignment: Text.AlignVCenter
        color: DeviceLook.text
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
