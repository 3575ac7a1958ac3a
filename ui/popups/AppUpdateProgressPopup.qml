import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals
import Vurnal.Widgets

// Follows the download of a new program version; "Anuluj" stops it while it runs.
AppPopup {
    id: popup
    readonly property bool cancel_enabled: AppUpdateState.download_running
    fixed_height: 200

    // The window stops following this download: a success that arrives after
    // the cancel opens no completion popup (its file is gone with the cancel).
    function cancel() {
        if (!cancel_enabled) return
        AppUpdateState.cancel_app_update()
        if (window) {
            window.app_update_progress_open = false
            window.install_from_close_popup = false
        }
        close_popup()
    }

    DialogHeader {
        objectName: "header"
        title: UiTexts.popup_app_update_progress_title
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
    }
    Gap { size: 10 }
    Item {
        Layout.fillWidth: true
        Layout.preferredHeight: version_line.implicitHeight
        Row {
            id: version_line
            objectName: "version_line"
            anchors.horizontalCenter: parent.horizontalCenter
            readonly property color plain: ThemeMode.dark ? "#E8E8E8" : "#000000"
            VersionText { objectName: "version_prefix"; text: UiTexts.lbl_app_update_prefix + " "; color: version_line.plain }
            VersionText { objectName: "version_current"; text: AppUpdateState.current_version; color: "#FF5722" }
            VersionText { objectName: "version_arrow"; text: " -> "; color: version_line.plain }
            VersionText { objectName: "version_new"; text: AppUpdateState.available_version; color: "#4CAF50" }
        }
    }
    StageRow {
        objectName: "download_row"
        text: UiTexts.lbl_firmware_stage_download
        percent: AppUpdateState.download_percent
    }
    Gap {}
    CloseButtonRow {
        text: UiTexts.btn_cancel
        active: popup.cancel_enabled
        onClicked: popup.cancel()
    }
}
