import QtQuick

// Bold heading of a section of the Wi-Fi form.
Text {
    textFormat: Text.PlainText
    font.pixelSize: 14
    font.weight: 700
    color: DeviceConfigurationLook.text
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
