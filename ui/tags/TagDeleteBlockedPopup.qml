import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// Tells that a card with clock events cannot be deleted. Its one button
// "Zamknij" (the same in every language), Return and Escape close it.
DialogFrame {
    id: dialog

    readonly property alias message: message

    title: UiTexts.popup_delete_tag_blocked_title
    confirm_text: UiTexts.btn_close
    cancel_text: ""
    dark: ThemeMode.dark
    dark_button_background: Theme.dark_color_scheme

    onConfirm: close()
    onCancel: close()

    TagDialogText {
        id: message
        objectName: "message"
        width: dialog.content_width
        warning: true
        font.weight: 700
        text: UiTexts.lbl_delete_tag_blocked_msg
    }
}
