import QtQuick
import Vurnal

// A bold one-line piece of a version line (title, version or arrow).
Text {
    textFormat: Text.PlainText
    font.pixelSize: 13
    font.weight: 700
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
