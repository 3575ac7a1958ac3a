import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals
import Vurnal.Widgets

// Follows a recorder's firmware update stage by stage: download from the update
// service (not for a file), writing and restart. It cannot be closed; the
// update's outcome popup replaces it.
AppPopup {
    id: popup
    readonly property string old_version: DevicePanel.firmware_text_a
    readonly property string new_version: DevicePanel.firmware_text_b
    readonly property color plain: ThemeMode.dark ? "#E8E8E8" : "#000000"
    fixed_height: 260

    DialogHeader {
        objectName: "header"
        title: DevicePanel.firmware_device_text !== ""
               ? UiTexts.lbl_device_prefix + DevicePanel.firmware_device_text
               : UiTexts.lbl_firmware_updating_title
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
            VersionText { objectName: "version_title"; text: UiTexts.lbl_firmware_updating_title; color: popup.plain }
            VersionText {
                objectName: "version_old"
                visible: popup.old_version !== ""
                text: " " + popup.old_version
                color: "#FF5722"
            }
            VersionText {
                objectName: "version_arrow"
                visible: popup.old_version !== "" && popup.new_version !== ""
                text: " -> "
                color: popup.plain
            }
            VersionText {
                objectName: "version_new"
                visible: popup.new_version !== ""
                text: (popup.old_version === "" ? " " : "") + popup.new_version
                color: "#4CAF50"
            }
        }
    }
    PopupText {
        objectName: "warning"
        bold: true
        color: "#FF5722"
        text: UiTexts.lbl_firmware_do_not_disconnect
    }
    StageRow {
        objectName: "download_row"
        visible: DevicePanel.panel_open
        text: UiTexts.lbl_firmware_stage_download
        percent: DevicePanel.firmware_progress_a
    }
    StageRow {
        objectName: "write_row"
        text: UiTexts.lbl_firmware_stage_write
        percent: DevicePanel.firmware_progress_b
    }
    StageRow {
        objectName: "restart_row"
        text: UiTexts.lbl_firmware_stage_reboot
        percent: DevicePanel.firmware_stage
    }
    Gap {}
    CloseButtonRow { active: false }
}
