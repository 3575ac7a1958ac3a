import QtQuick
import Vurnal.Widgets

// One of the three rows of the Wi-Fi network list: the network at the
// list's offset plus the row's slot, highlighted when it is the chosen one.
// While the list has no networks the first row says whether a scan runs or
// failed. A row with a network in it can be clicked.
Item {
    id: row

    required property Item network_list
    required property int slot
    readonly property int network_index: network_list.scroll_offset + slot
    readonly property string ssid: network_list.network_at(network_index)
    readonly property bool is_selected: ssid !== "" && ssid === network_list.selected_ssid
    readonly property string shown_text: ssid !== "" ? ssid
                                       : (slot === 0 && network_list.count === 0)
                                         ? (network_list.scanning ? UiTexts.wifi_scanning_networks
                                                          : network_list.scan_failed ? UiTexts.wifi_scan_failed : "")
                                         : ""
    readonly property bool hovered: touch.containsMouse

    height: 30

    Rectangle {
        anchors.fill: parent
        color: row.is_selected ? "#003F7D"
             : (row.hovered && row.ssid !== "") ? WidgetTheme.darkened(DeviceConfigurationLook.control_background, 0.05)
             : DeviceConfigurationLook.control_background
    }
    Text {
        objectName: "row_text"
        x: 8
        width: Math.max(0, row.width - 16)
        height: implicitHeight
        y: (30 - height) / 2
        text: row.shown_text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        color: row.is_selected ? "#FFFFFF" : DeviceConfigurationLook.text
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Loader {
        active: row.slot < 2
        x: 0
        y: 29
        width: row.width
        height: 1
        sourceComponent: Rectangle {
            color: WidgetTheme.with_opacity(DeviceConfigurationLook.list_line, 0.3)
        }
    }
    MouseArea {
        id: touch
        anchors.fill: parent
        enabled: row.network_list.enabled && row.ssid !== ""
        hoverEnabled: true
        onClicked: row.network_list.network_clicked(row.ssid)
    }
}
