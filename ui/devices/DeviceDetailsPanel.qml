import QtQuick
import Vurnal.Globals

// The bottom row of a recorder card: the clock battery state (or empty room)
// at the left, then the update-firmware and configure buttons of a current
// recorder and the sync, fetch and delete buttons, 4 apart, at the right.
// On a narrow card (a large UI scale) the battery state takes a line of its
// own above the buttons, and buttons that do not fit on one line wrap.
// The buttons only write the request into the device global and raise its
// callback or request counter; the program and the page do the rest.
Item {
    id: panel

    required property Item card

    readonly property var device: card.device
    readonly property bool available: card.available
    readonly property bool update_running: device?.downloading === true || device?.restarting === true
                                           || device?.writing === true
    // The clock of a reachable recorder is wrong: the sync button asks for attention.
    readonly property bool needs_sync: available && device?.time_sync_mode === 0
    readonly property bool battery_shown: available && card.identified && card.firmware_number >= 12

    readonly property alias battery_panel: battery_loader.item
    readonly property alias update_button: update_loader.item
    readonly property alias configure_button: configure_loader.item
    readonly property alias sync_button: sync_button
    readonly property alias fetch_button: fetch_button
    readonly property alias delete_button: delete_button

    readonly property var buttons: [update_loader, configure_loader, sync_button, fetch_button, delete_button]
    readonly property real buttons_width: {
        let w = 0
        for (const b of buttons) if (b.visible) w += b.implicitWidth + 4
        return w
    }

    readonly property real battery_width: battery_loader.active ? Math.ceil(battery_loader.implicitWidth) : 0
    readonly property real battery_height: battery_loader.active ? Math.ceil(battery_loader.implicitHeight) : 0
    // The battery state beside the buttons leaves them no room.
    readonly property bool stacked: battery_loader.active && battery_width + buttons_width > width
    readonly property real buttons_height: Math.max(30, row.height)

    implicitWidth: buttons_width + battery_width
    implicitHeight: stacked ? battery_height + 4 + buttons_height : Math.max(buttons_height, battery_height)

    // Raises a request counter by one; it stays at the largest 32-bit value.
    function raised(counter) { return Math.min(counter + 1, 2147483647) }

    function request_delete() {
        DeviceState.delete_device_mac = card.mac
        DeviceState.delete_device_name = card.mac_line
        DeviceState.delete_device_request = raised(DeviceState.delete_device_request)
    }

    // Newer firmware on offer: the update starts at once. Otherwise the page
    // asks first in the forced update popup.
    function request_update() {
        if (device?.update_available === true) {
            DeviceState.popup_device_name = card.mac_line
            DevicePanel.check_firmware(card.mac)
            return
        }
        DeviceState.forced_update_device_mac = card.mac
        DeviceState.forced_update_device_name = card.mac_line
        DeviceState.force_update_request = raised(DeviceState.force_update_request)
    }

    // Points the configuration at this recorder with every setting unread,
    // has the page open it, then asks the program to read the recorder (the
    // read request marks the configuration busy). The request counter is
    // also the configuration's session number.
    function request_configuration() {
        const m = card.model_code
        const kind = card.hw_code
        DeviceState.panel_device_mac = card.mac
        DeviceState.config_tab = 0
        DeviceState.wifi_tab_blocked = card.firmware_number < 12
        DeviceState.config_model_m563_or_m572 = m === 563 || m === 572
        DeviceState.config_model_m563 = m === 563
        // Until the recorder's own label is read.
        DeviceState.panel_text = kind === 6 || (kind === 0 && card.link_kind === 3) ? "M562WIFI" : "M562W"
        DeviceState.undifferentiated = false
        DeviceState.last_event_reminder = false
        DeviceState.pending_last_event_reminder = -1
        DeviceState.pending_undifferentiated = -1
        DeviceState.config_device_identity = card.model_name + " (MAC: " + card.mac + ")"
        DeviceState.config_alias_input = card.alias
        DeviceState.config_device_alias = card.alias
        DeviceState.panel_flag_1 = false
        DeviceState.contrast_slider = 0
        DeviceState.panel_flag_2 = false
        DeviceState.panel_flag_4 = false
        DeviceState.idle = false
        DeviceState.icons = false
        DeviceState.pending_icons = -1
        DeviceState.reader = false
        DeviceState.pending_idle = -1
        DeviceState.brightness_slider = 10
        DeviceState.pending_brightness = -1
        DeviceState.pending_contrast = -1
        DeviceState.panel_error = false
        DeviceState.config_popup_request = raised(DeviceState.config_popup_request)
        DeviceState.send_device_configuration(card.mac)
    }

    Loader {
        id: battery_loader
        objectName: "battery_panel_part"
        active: panel.battery_shown
        visible: active
        x: 0
        y: 0
        width: panel.stacked ? panel.width : Math.max(0, panel.width - panel.buttons_width)
        height: panel.stacked ? panel.battery_height : panel.height
        // A long state never runs under the buttons.
        clip: true
        sourceComponent: RtcBatteryPanel { device: panel.device }
    }

    Flow {
        id: row
        width: Math.min(panel.width, Math.max(0, panel.buttons_width - 4))
        x: panel.width - width
        y: panel.stacked ? panel.battery_height + 4 : 0
        spacing: 4

        Loader {
            id: update_loader
            objectName: "update_button_part"
            active: panel.card.identified
            visible: active
            sourceComponent: CardButton {
                objectName: "update_button"
                width: implicitWidth
                minimum_width: 80
                text: UiTexts.btn_update_firmware
                enabled: panel.available && !panel.update_running
                attention: panel.available && panel.device?.update_available === true
                onClicked: panel.request_update()
            }
        }

        Loader {
            id: configure_loader
            objectName: "configure_button_part"
            active: panel.card.identified
            visible: active
            sourceComponent: CardButton {
                objectName: "configure_button"
                width: implicitWidth
                minimum_width: 80
                text: UiTexts.device_configuration
                enabled: panel.available && panel.card.firmware_number >= 4 && !panel.update_running
                         && panel.device?.busy !== true
                onClicked: panel.request_configuration()
            }
        }

        CardButton {
            id: sync_button
            objectName: "sync_button"
            width: implicitWidth
            text: UiTexts.btn_sync_time_device
            enabled: panel.available
            attention: panel.needs_sync
            onClicked: DeviceState.sync_device_time(panel.card.mac)
        }

        CardButton {
            id: fetch_button
            objectName: "fetch_button"
            width: implicitWidth
            text: UiTexts.btn_fetch_events_device
            enabled: panel.available
            onClicked: {
                DeviceState.fetch_device_mac = panel.card.mac
                DeviceState.popup_device_name = panel.card.mac_line
                DeviceState.device_command_a(panel.card.mac)
            }
        }

        CardButton {
            id: delete_button
            objectName: "delete_button"
            width: implicitWidth
            text: UiTexts.btn_delete
            enabled: !panel.available
            onClicked: panel.request_delete()
        }
    }
}
