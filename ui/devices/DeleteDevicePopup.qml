import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// Confirms removing a recorder from the program's list. Its events stay
// stored; the recorder comes back when it is connected over USB again.
// Return and Delete confirm; Escape only ever cancels, also without a
// Cancel button.
DialogFrame {
    id: dialog

    readonly property alias first_message: first_message
    readonly property alias second_message: second_message

    title: DeviceState.delete_device_name !== "" ? UiTexts.lbl_device_prefix + DeviceState.delete_device_name
                                                 : UiTexts.popup_delete_device_title
    cancel_text: UiTexts.btn_cancel
    dark: ThemeMode.dark
    dark_button_background: Theme.dark_color_scheme
    confirm_text: UiTexts.btn_delete_device
    confirm_danger: true
    confirm_deletes: true

    // The recorder named when the request came, read as the user confirms.
    onConfirm: {
        DeviceState.delete_device(DeviceState.delete_device_mac)
        close()
    }
    onCancel: close()

    Text {
        id: first_message
        objectName: "first_message"
        width: dialog.content_width
        text: UiTexts.delete_device_confirm_msg
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.weight: 700
        horizontalAlignment: Text.AlignHCenter
        color: "#FF5722"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        id: second_message
        objectName: "second_message"
        width: dialog.content_width
        text: UiTexts.delete_device_restore_msg
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.weight: 700
        horizontalAlignment: Text.AlignHCenter
        color: "#FF5722"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
