import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// Asks before updating the firmware of a recorder for which no newer firmware
// is known. Kontynuuj starts the update as for an outdated recorder; Anuluj
// only closes. It has no keys of its own: it is left through its buttons.
DialogFrame {
    id: dialog

    // The firmware check's message on the recorder's card when the check
    // failed: the recorder is then not known to be up to date, and the popup
    // says what the card says instead.
    readonly property string check_failure: check_failure_of(DeviceState.forced_update_device_mac)
    readonly property string message: (check_failure !== "" ? check_failure : UiTexts.lbl_force_update_confirm_msg)
                                      + " " + UiTexts.lbl_continue_question
    readonly property alias message_text: message_text

    function check_failure_of(mac) {
        for (const list of [DeviceState.hid_devices, DeviceState.serial_devices, DeviceState.devices]) {
            for (let i = 0; i < list.count; ++i) {
                const row = list.get(i)
                if (row.id === mac) return row.firmware_update_text || ""
            }
        }
        return ""
    }

    title: DeviceState.forced_update_device_name !== ""
           ? UiTexts.lbl_device_prefix + DeviceState.forced_update_device_name
           : UiTexts.lbl_firmware_updating_title
    cancel_text: UiTexts.btn_cancel
    dark: ThemeMode.dark
    dark_button_background: Theme.dark_color_scheme
    confirm_text: UiTexts.btn_continue
    confirm_danger: true
    takes_keys: false
    height: Math.max(0, Math.min(main_window_height - 40, 260))

    onConfirm: {
        DeviceState.popup_device_name = DeviceState.forced_update_device_name
        DevicePanel.check_firmware(DeviceState.forced_update_device_mac)
        close()
    }
    onCancel: close()

    Text {
        id: message_text
        objectName: "message"
        width: dialog.content_width
        text: dialog.message
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.weight: 700
        horizontalAlignment: Text.AlignHCenter
        color: "#FF5722"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    // The spare height, so that the buttons sit at the bottom.
    Item {
        width: dialog.content_width
        height: Math.max(0, dialog.height - 148 - 10 - Math.ceil(message_text.implicitHeight))
    }
}
