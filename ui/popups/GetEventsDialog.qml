import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals
import Vurnal.Widgets

// Follows a download of clock events: a warning and the running count while
// it runs, a title and a summary once it has finished; closable only then.
AppPopup {
    id: popup
    readonly property bool finished: window ? window.fetch_popup_flag : false
    readonly property int fetched: window ? window.fetched_event_count : 0
    readonly property int devices: window ? window.fetched_device_count : 0
    readonly property int invalid: window ? window.invalid_event_count : 0
    readonly property string device_name: window ? window.fetch_device_name : ""
    readonly property string title: window && window.fetch_several_devices ? "Wiele rejestratorów"
        : device_name !== "" ? UiTexts.lbl_device_prefix + device_name
        : UiTexts.popup_get_events_title

    DialogHeader {
        objectName: "header"
        title: popup.title
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
    }
    Gap { size: 8.9 }
    PopupText {
        objectName: "do_not_disconnect"
        visible: !popup.finished
        bold: true
        color: "#FF5722"
        wrapMode: Text.NoWrap
        clip: true
        text: UiTexts.lbl_do_not_disconnect_pc
    }
    PopupText {
        objectName: "done_title"
        visible: popup.finished
        bold: true
        color: "#4CAF50"
        text: UiTexts.popup_get_events_done_title
    }
    PopupText {
        objectName: "running_count"
        visible: !popup.finished
        bold: true
        text: UiTexts.lbl_fetched_events_prefix + popup.fetched + UiTexts.lbl_events_count_suffix
    }
    PopupText {
        objectName: "summary"
        visible: popup.finished
        bold: true
        color: "#4CAF50"
        text: UiTexts.lbl_fetched_events_prefix + popup.fetched + UiTexts.lbl_fetched_events_suffix
              + popup.devices + UiTexts.lbl_fetched_events_devices_suffix
    }
    PopupText {
        objectName: "invalid_events"
        color: popup.invalid > 0 ? "#FF5722" : (ThemeMode.dark ? "#E8E8E8" : "#000000")
        text: UiTexts.lbl_invalid_events_prefix + popup.invalid
    }
    Gap { size: 10 }
    CloseButtonRow {
        active: popup.finished
        onClicked: popup.close_popup()
    }
}
