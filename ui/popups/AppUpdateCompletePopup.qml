import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals
import Vurnal.Widgets

// The new program version is downloaded: install it and restart, or not now.
AppPopup {
    id: popup
    fixed_height: 200

    function install() {
        AppUpdateState.install_app_update()
        close_popup()
    }

    DialogHeader {
        objectName: "header"
        title: UiTexts.popup_app_update_complete_title
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
    }
    Gap { size: 10 }
    PopupText {
        objectName: "message"
        bold: true
        color: "#4CAF50"
        text: UiTexts.lbl_app_update_complete_msg
    }
    Gap {}
    ButtonPairRow {
        left_name: "install_button"
        right_name: "cancel_button"
        left_text: UiTexts.btn_install_and_restart
        right_text: UiTexts.btn_cancel
        onLeft_clicked: popup.install()
        onRight_clicked: popup.close_popup()
    }
}
