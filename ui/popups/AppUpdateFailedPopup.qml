import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals
import Vurnal.Widgets

// The download of a new program version failed, with the update thread's reason.
AppPopup {
    id: popup
    fixed_height: 200

    DialogHeader {
        objectName: "header"
        title: UiTexts.popup_app_update_failed_title
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
    }
    Gap { size: 10 }
    PopupText {
        objectName: "message"
        bold: true
        color: "#FF5722"
        text: UiTexts.lbl_app_update_failed_msg
    }
    PopupText {
        objectName: "failure"
        color: "#FF5722"
        text: AppUpdateState.failure_text
    }
    Gap {}
    CloseButtonRow { onClicked: popup.close_popup() }
}
