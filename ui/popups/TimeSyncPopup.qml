import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals
import Vurnal.Widgets

// Outcome of a manual recorder clock synchronisation. The close button,
// Escape and Return close it.
AppPopup {
    id: popup
    readonly property string code: window ? window.time_sync_message : ""
    readonly property string detail: window ? window.time_sync_detail : ""
    readonly property bool success: code === "OK_TIME_SYNC"
    readonly property string title: detail !== "" ? UiTexts.lbl_device_prefix + detail : "Synchronizacja czasu"
    readonly property string message: success ? "Czas został zsynchronizowany"
        : code === "ERR_TIME_SYNC_DST_BLOCKED" ? UiTexts.time_sync_dst_blocked
        : "Synchronizacja czasu nie powiodła się"

    scrollable: true
    onKey_accept: close_popup()
    onKey_cancel: close_popup()

    DialogHeader {
        objectName: "header"
        title: popup.title
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
    }
    Gap { size: 10 }
    PopupText {
        objectName: "message"
        bold: true
        color: popup.success ? "#4CAF50" : "#FF5722"
        text: popup.message
    }
    Gap { size: 10 }
    CloseButtonRow {
        button_width: (popup.width - 38) / 2
        onClicked: popup.close_popup()
    }
}
