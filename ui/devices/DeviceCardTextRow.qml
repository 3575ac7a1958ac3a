import QtQuick

// The firmware message of a connected recorder that is not a current model,
// in orange.
Text {
    objectName: "card_text_row"
    textFormat: Text.PlainText
    color: DeviceLook.warning
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
