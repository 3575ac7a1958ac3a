import QtQuick
import Vurnal.Globals

// The service buttons of a recorder card, packed to the right, 6 apart:
// events CSV (only while its switch allows it), Wi-Fi factory reset and
// firmware from a file (current recorders), clearing the event memory.
Item {
    id: menu

    required property Item card

    readonly property var device: card.device
    readonly property int firmware_number: card.firmware_number
    readonly property bool usb: device?.usb_connected === true
    readonly property bool usb_ready: usb && card.link_kind !== 1
    readonly property bool update_running: device?.downloading === true || device?.restarting === true
                                           || device?.writing === true
    readonly property bool csv_loading: device?.busy === true

    readonly property alias csv_entry: csv_loader.item
    readonly property alias wifi_reset_entry: wifi_reset_loader.item
    readonly property alias firmware_file_entry: firmware_loader.item
    readonly property alias erase_entry: erase_entry

    implicitWidth: row.implicitWidth
    implicitHeight: 30

    Row {
        id: row
        x: menu.width - width
        height: 30
        spacing: 6

        Loader {
            id: csv_loader
            objectName: "csv_entry_part"
            active: DeviceState.events_csv_enabled && menu.card.identified && menu.firmware_number >= 13
                    && menu.device?.csv_capable === true
            visible: active
            sourceComponent: ServiceActionEntry {
                objectName: "csv_entry"
                width: 170
                text: menu.csv_loading ? "Wczytywanie CSV…" : "Wczytaj CSV zdarzeń"
                enabled: menu.usb_ready && menu.firmware_number >= 13 && menu.device?.csv_capable === true
                         && menu.device?.sd_status === 1 && !menu.csv_loading && !menu.update_running
                onClicked: DeviceState.download_events_csv(menu.card.mac)
            }
        }

        Loader {
            id: wifi_reset_loader
            objectName: "wifi_reset_entry_part"
            active: menu.card.identified
            visible: active
            sourceComponent: ServiceActionEntry {
                objectName: "wifi_reset_entry"
                text: "Reset fabryczny WiFi"
                enabled: menu.usb_ready
                onClicked: {
                    DeviceState.wifi_result_device_name = menu.card.mac_line
                    DeviceState.reset_wifi(menu.card.mac)
                }
            }
        }

        Loader {
            id: firmware_loader
            objectName: "firmware_file_entry_part"
            active: menu.card.identified
            visible: active
            sourceComponent: ServiceActionEntry {
                objectName: "firmware_file_entry"
                text: "Wgraj firmware z pliku"
                enabled: (menu.usb_ready || menu.device?.network_online === true) && !menu.update_running
                onClicked: {
                    DeviceState.popup_device_name = menu.card.mac_line
                    DeviceState.import_firmware(menu.card.mac)
                }
            }
        }

        ServiceActionEntry {
            id: erase_entry
            objectName: "erase_entry"
            text: "Wyczyść FLASH zdarzeń"
            enabled: menu.usb
            onClicked: {
                DeviceState.popup_device_name = menu.card.mac_line
                // The clearing result names the recorder with the window's label.
                const w = menu.Window.window
                if (w && w.erase_device_label !== undefined) w.erase_device_label = menu.card.mac_line
                DeviceState.erase_event_memory(menu.card.mac)
            }
        }
    }
}
