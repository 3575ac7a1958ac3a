import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals
import Vurnal.Widgets

// A worker import file from which no worker could be read.
AppPopup {
    id: popup
    fixed_height: 260
    DialogHeader {
        objectName: "header"
        title: UiTexts.popup_import_format_error_title
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
    }
    Gap { size: 10 }
    PopupText {
        objectName: "message"
        bold: true
        color: "#FF5722"
        text: UiTexts.lbl_import_format_error_msg
    }
    Gap {}
    CloseButtonRow { onClicked: popup.close_popup() }
}
