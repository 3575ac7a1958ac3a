import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals
import Vurnal.Widgets

// One stage of an update: its name at the left and a 180 × 20 progress bar at
// the right, valued percent / 100.
RowLayout {
    id: row
    property string text: ""
    property real percent: 0
    readonly property alias bar: indicator

    spacing: 8
    Layout.fillWidth: true
    // As high as its tallest cell: spare height of the popup goes elsewhere.
    Layout.fillHeight: false

    Text {
        objectName: "stage_label"
        text: row.text
        textFormat: Text.PlainText
        font.pixelSize: 13
        verticalAlignment: Text.AlignVCenter
        Layout.fillHeight: true
        color: ThemeMode.dark ? "#E8E8E8" : "#000000"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Item { Layout.fillWidth: true }
    ProgressIndicator {
        id: indicator
        objectName: "stage_bar"
        progress: row.percent / 100
        Layout.preferredWidth: 180
        Layout.minimumWidth: 180
        Layout.maximumWidth: 180
        Layout.preferredHeight: 20
        Layout.alignment: Qt.AlignTop
    }
}
