import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// Asks before a card that belongs to somebody, or already has clock events,
// goes to the worker just chosen: its whole event history goes with it.
// Confirming repeats the assignment with the user's consent.
DialogFrame {
    id: dialog

    readonly property alias warning: warning
    readonly property alias question: question

    title: UiTexts.popup_reassign_tag_title
    confirm_text: UiTexts.btn_assign_tag
    cancel_text: UiTexts.btn_cancel
    dark: ThemeMode.dark
    dark_button_background: Theme.dark_color_scheme

    onConfirm: {
        TagsState.confirm_reassign(TagsState.reassign_tag, TagsState.reassign_worker)
        close()
    }
    onCancel: close()

    TagDialogText {
        id: warning
        objectName: "warning"
        width: dialog.content_width
        warning: true
        text: UiTexts.popup_reassign_tag_warning
    }
    TagDialogText {
        id: question
        objectName: "question"
        width: dialog.content_width
        warning: true
        font.weight: 700
        // Read the template too, so the question follows a language change.
        text: (UiTexts.popup_reassign_tag_question,
               TagsState.reassign_question(TagsState.reassign_tag, TagsState.reassign_worker))
    }
}
