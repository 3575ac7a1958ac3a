import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals
import Vurnal.Widgets

// The start could not read the database's lists: what that means for the
// user, and the database worker's error text.
AppPopup {
    id: popup
    DialogHeader {
        objectName: "header"
        title: UiTexts.popup_db_read_failed_title
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
    }
    Gap { size: 10 }
    PopupText {
        objectName: "message"
        bold: true
        color: "#FF5722"
        text: UiTexts.lbl_db_read_failed_msg
    }
    PopupText {
        objectName: "error"
        visible: text !== ""
        text: SettingsState.db_read_message
    }
    Gap { size: 10 }
    CloseButtonRow { onClicked: popup.close_popup() }
}
