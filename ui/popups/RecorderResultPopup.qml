import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals
import Vurnal.Widgets

// Outcome of a recorder Wi-Fi operation, or of clearing its event memory
// (`erase`): a title naming the recorder and one green or orange message.
AppPopup {
    id: popup
    property bool erase: false
    readonly property string code: window ? (erase ? window.clear_recorder_data_code : window.wifi_result_code) : ""
    // The recorder named when the outcome arrived; a request made while the
    // popup is open does not rename it.
    property string label: ""
    Component.onCompleted: label = erase ? (window ? window.erase_device_label : "")
                                         : DeviceState.wifi_result_device_name
    readonly property bool result_ok: erase ? code === "OK_ERASE_FLASH"
                                            : (code === "OK_WIFI_DATA_SAVED" || code === "OK_WIFI_RESET")
    readonly property string result_message: erase
        ? (result_ok ? "Czyszczenie FLASH powiodło się" : "Czyszczenie FLASH nie powiodło się")
        : wifi_status_message(code)
    readonly property string title: label !== "" ? UiTexts.lbl_device_prefix + label
        : (erase ? "Czyszczenie danych rejestratora" : UiTexts.popup_wifi_result_title)

    function wifi_status_message(c) {
        switch (c) {
        case "OK_WIFI_DATA_SAVED": return UiTexts.wifi_res_data_saved
        case "ERR_WIFI_DATA_SAVE": return UiTexts.wifi_res_data_err
        case "ERR_NO_RESPONSE": return UiTexts.wifi_res_no_response
        case "MUST_CONN_SAVE": return UiTexts.wifi_info_must_conn_save
        case "INVALID_WIFI": return UiTexts.wifi_info_invalid_wifi
        case "MUST_UPDATE_FIRMWARE": return UiTexts.wifi_info_must_update_firmware
        case "OK_WIFI_RESET": return "Przywrócono fabryczną konfigurację Wi-Fi."
        case "ERR_WIFI_RESET": return "Nie udało się przywrócić ustawień fabrycznych (NVS)."
        default: return c
        }
    }

    DialogHeader {
        objectName: "header"
        title: popup.title
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
    }
    PopupText {
        objectName: "message"
        bold: true
        color: popup.result_ok ? "#4CAF50" : "#FF5722"
        text: popup.result_message
    }
    Gap { size: 10 }
    CloseButtonRow { onClicked: popup.close_popup() }
}
