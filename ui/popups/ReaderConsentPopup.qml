import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals
import Vurnal.Widgets

// The desk reader sends a wrong format: may the program change the reader's
// configuration? The answer goes back to the reader's thread that waits for it.
AppPopup {
    id: popup
    readonly property bool cancel_visible: UiTexts.btn_cancel !== ""
    readonly property color plain: ThemeMode.dark ? "#E8E8E8" : "#000000"
    scrollable: true

    function adjust() {
        ReaderConsent.answer(true)
        close_popup()
    }
    function cancel() {
        ReaderConsent.answer(false)
        close_popup()
    }

    onKey_accept: adjust()
    // Escape only ever declines, also while no "Anuluj" is shown: it never
    // rewrites the reader's configuration.
    onKey_cancel: cancel()

    DialogHeader {
        objectName: "header"
        title: UiTexts.popup_keyboard_reader_config_title
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
    }
    Gap { size: 10 }
    PopupText {
        objectName: "line1"
        bold: true
        color: "#FF5722"
        text: UiTexts.lbl_keyboard_reader_config_msg_1
    }
    PopupText {
        objectName: "line2"
        bold: true
        color: popup.plain
        text: UiTexts.lbl_keyboard_reader_config_msg_2
    }
    PopupText {
        objectName: "line3"
        bold: true
        color: popup.plain
        text: UiTexts.lbl_keyboard_reader_config_msg_3
    }
    Gap { size: 10 }
    ButtonPairRow {
        left_name: "adjust_button"
        right_name: "cancel_button"
        left_text: UiTexts.btn_adjust
        right_text: UiTexts.btn_cancel
        right_visible: popup.cancel_visible
        onLeft_clicked: popup.adjust()
        onRight_clicked: popup.cancel()
    }
}
