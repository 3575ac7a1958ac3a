import QtQuick
import Vurnal.Globals

// How the recorder is reached, green while connected and orange otherwise,
// with the service menu at the right end while the service switch is on.
Item {
    id: panel

    required property Item card

    readonly property bool usb: card.device?.usb_connected === true
    readonly property bool network: card.device?.network_online === true
    readonly property alias connection_text: connection_text
    readonly property alias menu: menu_loader.item

    implicitWidth: Math.ceil(connection_text.implicitWidth) + (menu_loader.active ? 6 + menu_loader.implicitWidth : 0)
    implicitHeight: Math.max(Math.ceil(connection_text.implicitHeight), menu_loader.active ? 30 : 0)

    Text {
        id: connection_text
        objectName: "connection_text"
        x: 0
        y: 0
        height: panel.height
        text: panel.usb ? UiTexts.lbl_connected_usb : panel.network ? UiTexts.lbl_connected_wifi : UiTexts.lbl_not_connected
        textFormat: Text.PlainText
        font.pixelSize: 16
        font.weight: 700
        verticalAlignment: Text.AlignVCenter
        color: panel.card.available ? DeviceLook.good : DeviceLook.warning
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Loader {
        id: menu_loader
        objectName: "service_menu_part"
        active: DeviceState.service_actions_visible
        visible: active
        x: panel.width - width
        y: 0
        height: panel.height
        sourceComponent: ServiceActionsMenu { card: panel.card }
    }
}
