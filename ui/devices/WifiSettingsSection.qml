import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// The Wi-Fi tab of the recorder configuration: the loading note while the
// recorder's Wi-Fi status is read, else the Wi-Fi form, in a scroll area with
// thin bars. Each time the tab becomes active it tells the program that the
// Wi-Fi form is open (before any request, or the Wi-Fi worker would skip
// them), empties the form once per configuration session, asks for the
// status and a scan, and scans again every 10 s while the recorder answers.
// A save over the Wi-Fi link is confirmed first.
//
// Names of the device global used: the form's recorder `wifi_device_mac`,
// status read over USB (1) or Wi-Fi (2) `wifi_status_state`, a save may go
// ahead `wifi_save_enabled`, the form's open flag `device_toggle`, emptying
// the form `wifi_form_open`.
Item {
    id: section

    property bool active: false
    property bool connected: false
    // The confirmation of a save over the Wi-Fi link is shown while set.
    property bool confirm_condition: false
    readonly property bool scan_timer_running: active && connected
    property QtObject confirm_popup: null
    readonly property alias scroll: scroll
    readonly property alias loading_part: loading_loader
    readonly property alias form_part: form_loader
    readonly property alias scan_timer: scan_timer

    // The confirmation closed; the panel takes the keyboard back.
    signal dialog_closed()

    onActiveChanged: {
        DeviceState.device_toggle(active)
        if (!active) {
            confirm_condition = false
            return
        }
        DeviceState.wifi_device_mac = DeviceState.panel_device_mac
        DeviceState.wifi_result_device_name = DeviceState.config_device_identity
        // Another session: another recorder, or the same one opened afresh.
        if (DeviceState.wifi_form_generation !== DeviceState.config_popup_request) {
            DeviceState.wifi_form_open()
            DeviceState.wifi_form_generation = DeviceState.config_popup_request
        }
        DeviceState.query_wifi_status(DeviceState.wifi_device_mac)
        DeviceState.scan_wifi_networks(DeviceState.wifi_device_mac)
    }

    // Połącz. Over USB the save goes at once; when the recorder answered over
    // the Wi-Fi link the save rewrites the network the program reaches it
    // through, so the user confirms first.
    Component.onDestruction: if (active) DeviceState.device_toggle(false)

    function connect_wifi() {
        if (!connected || !DeviceState.wifi_save_enabled) return
        if (DeviceState.wifi_status_state !== 2) save_wifi()
        else confirm_condition = true
    }
    function save_wifi() {
        DeviceState.save_wifi_network(DeviceState.wifi_device_mac, DeviceState.wifi_ssid)
    }

    onConfirm_conditionChanged: {
        if (confirm_condition) {
            if (!confirm_popup) {
                confirm_popup = confirm_component.createObject(section, {})
                if (confirm_popup) confirm_popup.open()
            }
            return
        }
        if (confirm_popup) {
            const p = confirm_popup
            confirm_popup = null
            p.close()
            p.destroy()
            dialog_closed()
        }
    }

    Timer {
        id: scan_timer
        interval: 10000
        repeat: true
        running: section.scan_timer_running
        onTriggered: DeviceState.scan_wifi_networks(DeviceState.wifi_device_mac)
    }

    ScrollPanel {
        id: scroll
        objectName: "wifi_scroll"
        anchors.fill: parent
        fit_content_width: true
        viewport_height: content.height

        Column {
            id: content
            width: scroll.content_width

            Loader {
                id: loading_loader
                objectName: "wifi_loading_part"
                active: DeviceState.wifi_status_loading
                visible: active
                width: content.width
                height: active ? section.height : 0
                sourceComponent: WifiNetworksPanel {}
            }
            Loader {
                id: form_loader
                objectName: "wifi_form_part"
                active: !DeviceState.wifi_status_loading
                visible: active
                width: content.width
                height: item ? item.implicitHeight : 0
                sourceComponent: WifiConfigPanel {
                    host_section: section
                }
            }
        }
    }

    // While the confirmation is up, nothing behind it in the tab reacts.
    Rectangle {
        objectName: "confirm_backdrop"
        anchors.fill: parent
        visible: section.confirm_condition
        color: "#99000000"
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onWheel: (wheel) => { wheel.accepted = true }
        }
    }

    Component {
        id: confirm_component
        WifiConfirmPopup {
            onConfirm: {
                section.confirm_condition = false
                section.save_wifi()
            }
            onCancel: section.confirm_condition = false
        }
    }
}
