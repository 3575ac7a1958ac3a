import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals
import Vurnal.Widgets

// A failed database import with the database worker's error text.
AppPopup {
    id: popup
    DialogHeader {
        objectName: "header"
        title: UiTexts.popup_import_db_failed_title
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
    }
    Gap { size: 10 }
    PopupText {
        objectName: "message"
        bold: true
        color: "#FF5722"
        text: UiTexts.lbl_import_db_failed_msg
    }
    PopupText {
        objectName: "error"
        visible: text !== ""
        text: SettingsState.import_db_message
    }
    Gap { size: 10 }
    CloseButtonRow { onClicked: popup.close_popup() }
}
