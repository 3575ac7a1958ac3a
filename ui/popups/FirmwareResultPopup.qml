import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals
import Vurnal.Widgets

// Outcome of a recorder firmware update: failed (orange) or complete (green).
AppPopup {
    id: popup
    property bool failed: false
    readonly property string title: DevicePanel.firmware_device_text !== ""
        ? UiTexts.lbl_device_prefix + DevicePanel.firmware_device_text
        : (failed ? UiTexts.popup_firmware_failed_title : UiTexts.popup_firmware_complete_title)
    readonly property color message_color: failed ? "#FF5722" : "#4CAF50"
    fixed_height: 260

    DialogHeader {
        objectName: "header"
        title: popup.title
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
    }
    Gap { size: 10 }
    PopupText {
        objectName: "message1"
        bold: true
        color: popup.message_color
        text: popup.failed ? UiTexts.lbl_firmware_failed_msg : UiTexts.lbl_firmware_complete_msg
    }
    PopupText {
        objectName: "message2"
        bold: true
        color: popup.message_color
        text: popup.failed ? UiTexts.lbl_firmware_failed_msg2
                           : UiTexts.lbl_firmware_installed_version + DevicePanel.installed_version
    }
    Gap {}
    CloseButtonRow { onClicked: popup.close_popup() }
}
