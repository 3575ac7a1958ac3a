import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// Tells that an event the user added or corrected was not stored, and why
// (the corrected event was deleted or restored meanwhile, or the database
// refused it). Its one button closes it; Return and Escape do too.
DialogFrame {
    id: dialog

    readonly property alias message: message

    title: UiTexts.popup_event_not_saved_title
    confirm_text: UiTexts.btn_close
    cancel_text: ""
    dark: ThemeMode.dark
    dark_button_background: Theme.dark_color_scheme

    onConfirm: close()
    onCancel: close()

    Text {
        id: message
        objectName: "message"
        width: dialog.content_width
        text: EventsState.event_not_saved_text
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        font.weight: 700
        color: DialogLayout.warning_color
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
