import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals

// A centred, word-wrapped popup text exposed to assistive tools.
Text {
    property bool bold: false
    Layout.fillWidth: true
    Layout.preferredWidth: 392
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignTop
    wrapMode: Text.WordWrap
    textFormat: Text.PlainText
    font.pixelSize: 13
    font.weight: bold ? 700 : 400
    color: ThemeMode.dark ? "#E8E8E8" : "#000000"
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
