import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals
import Vurnal.Widgets

// A file the user asked for that was not written (an export, the log
// export, the settings), with the reason the system gave.
AppPopup {
    id: popup
    // Taken when shown: a later failure opens its own popup.
    property int kind: 0
    property string reason: ""
    Component.onCompleted: {
        kind = SettingsState.file_failure_kind
        reason = SettingsState.file_failure_reason
    }

    DialogHeader {
        objectName: "header"
        title: popup.kind === 4 ? UiTexts.popup_settings_not_saved_title : UiTexts.popup_export_failed_title
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
    }
    Gap { size: 10 }
    PopupText {
        objectName: "message"
        bold: true
        color: "#FF5722"
        text: [UiTexts.lbl_export_db_failed_msg, UiTexts.lbl_export_db_anonymous_failed_msg,
               UiTexts.lbl_export_workers_failed_msg, UiTexts.lbl_export_logs_failed_msg,
               UiTexts.lbl_settings_not_saved_msg][popup.kind] || ""
    }
    PopupText {
        objectName: "error"
        visible: text !== ""
        text: popup.reason
    }
    Gap { size: 10 }
    CloseButtonRow { onClicked: popup.close_popup() }
}
