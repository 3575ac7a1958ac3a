import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// Asks before a recorder reached over Wi-Fi gets another network: the save
// cuts the link the program uses. Only its buttons answer: "Połącz" confirms,
// "Anuluj" cancels; it takes no focus and no keys, so a Return meant for the
// password field never cuts the link. The Wi-Fi tab closes it either way.
DialogFrame {
    id: dialog

    readonly property alias first_message: first_message
    readonly property alias second_message: second_message

    width: 360
    takes_keys: false
    title: UiTexts.popup_wifi_confirm_title
    confirm_text: UiTexts.btn_wifi_save
    cancel_text: UiTexts.btn_cancel
    dark: ThemeMode.dark
    dark_button_background: Theme.dark_color_scheme

    Text {
        id: first_message
        objectName: "first_message"
        width: dialog.content_width
        text: UiTexts.wifi_confirm_change_msg
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.weight: 700
        color: DeviceConfigurationLook.text
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        id: second_message
        objectName: "second_message"
        width: dialog.content_width
        text: UiTexts.wifi_confirm_change_msg2
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.weight: 700
        color: DeviceConfigurationLook.text
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
