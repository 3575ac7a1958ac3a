import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// Asks before a card assigned to a worker is deleted; the card's token stands
// on a line of its own. Return and Delete confirm, Escape only cancels.
DialogFrame {
    id: dialog

    readonly property alias message: message
    readonly property alias tag_line: tag_line

    title: UiTexts.popup_delete_tag_title
    confirm_text: UiTexts.btn_delete_tag
    cancel_text: UiTexts.btn_cancel
    confirm_danger: true
    confirm_deletes: true
    dark: ThemeMode.dark
    dark_button_background: Theme.dark_color_scheme
    // The red button keeps the dialog's plain label colour.
    confirm_button.label_color: ThemeMode.dark ? WidgetTheme.rgba(232, 232, 232, 255) : "#000000"

    onConfirm: {
        TagsState.delete_tag(TagsState.delete_tag_token)
        close()
    }
    onCancel: close()

    TagDialogText {
        id: message
        objectName: "message"
        width: dialog.content_width
        text: UiTexts.popup_delete_tag_confirm
    }
    // One line, never wrapped or shortened.
    TagDialogText {
        id: tag_line
        objectName: "tag_line"
        width: dialog.content_width
        wrapMode: Text.NoWrap
        font.pixelSize: 14
        font.weight: 700
        text: TagsState.delete_tag_token
    }
}
