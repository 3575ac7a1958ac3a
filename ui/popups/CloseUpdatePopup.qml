import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals
import Vurnal.Widgets

// Offered when the window is closed while a newer program version is known:
// install it now, or close without installing.
AppPopup {
    id: popup

    // The release build, installed as soon as it is downloaded.
    function install() {
        const w = window
        AppUpdateState.use_debug_build = false
        w.install_from_close_popup = true
        close_popup()
        w.request_app_download()
    }
    function close_without_install() {
        const w = window
        close_popup()
        w.close_without_update()
    }

    DialogHeader {
        objectName: "header"
        title: UiTexts.popup_close_update_title
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
    }
    Gap { size: 10 }
    PopupText {
        objectName: "message"
        bold: true
        text: UiTexts.lbl_close_update_available + AppUpdateState.available_version + ")"
    }
    PopupText {
        objectName: "question"
        text: UiTexts.lbl_close_update_question
    }
    Gap { size: 10 }
    RowLayout {
        spacing: 10
        Layout.fillWidth: true
        Layout.preferredHeight: 30
        Layout.maximumHeight: 30
        PopupButton {
            objectName: "install_button"
            text: UiTexts.btn_install
            Layout.preferredWidth: (popup.width - 38) / 2
            onClicked: popup.install()
        }
        PopupButton {
            objectName: "close_without_install_button"
            text: UiTexts.btn_close_without_install
            Layout.preferredWidth: (popup.width - 38) / 2
            onClicked: popup.close_without_install()
        }
    }
}
