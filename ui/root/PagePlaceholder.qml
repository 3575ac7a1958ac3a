import QtQuick
import Vurnal
import Vurnal.Globals

// Stands in a page slot until the page itself is built.
Item {
    id: page
    property string page_name: ""
    property string caption: ""

    Text {
        anchors.centerIn: parent
        text: page.caption
        textFormat: Text.PlainText
        font.pixelSize: 16
        color: ThemeMode.dark ? "#9E9E9E" : "#7C7B71"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
