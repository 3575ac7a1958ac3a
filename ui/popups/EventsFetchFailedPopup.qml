import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals
import Vurnal.Widgets

// Reports at the end of a fetch run that reading some recorder's events failed.
AppPopup {
    id: popup
    // Named after the run that ended: a new run started while the popup is
    // open does not rename it.
    property string title: ""
    // The cause of the failure that ended the run, named the same way.
    property string cause: ""
    fixed_height: 210

    function cause_text(code) {
        switch (code) {
        case "no_answer": return UiTexts.lbl_events_failed_no_answer
        case "bad_answer": return UiTexts.lbl_events_failed_bad_answer
        case "store_failed": return UiTexts.lbl_events_failed_store
        default: return UiTexts.lbl_events_failed_msg
        }
    }

    Component.onCompleted: {
        cause = window ? window.fetch_failure_cause : ""
        const name = window ? window.fetch_device_name : ""
        title = window && window.fetch_several_devices ? "Wiele rejestratorów"
              : name !== "" ? UiTexts.lbl_device_prefix + name
              : UiTexts.popup_get_events_failed_title
    }

    DialogHeader {
        objectName: "header"
        title: popup.title
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
    }
    Gap { size: 8.9 }
    PopupText {
        objectName: "message1"
        bold: true
        color: "#FF5722"
        text: UiTexts.lbl_events_failed_msg2
        // In a low window the button keeps its place and the clip cuts the lines.
        Layout.fillHeight: true
        Layout.minimumHeight: 0
        Layout.maximumHeight: implicitHeight
    }
    PopupText {
        objectName: "message2"
        bold: true
        color: "#FF5722"
        text: popup.cause_text(popup.cause)
        Layout.fillHeight: true
        Layout.minimumHeight: 0
        Layout.maximumHeight: implicitHeight
    }
    Gap {}
    // The 36 high button stands 15.12 above the bottom row of the column.
    Item {
        id: button_row
        Layout.fillWidth: true
        Layout.preferredHeight: 30
        Layout.minimumHeight: 30
        Layout.maximumHeight: 30
        PopupButton {
            id: close_button
            objectName: "close_button"
            y: -15.12
            width: Math.max(160, close_button.caption.implicitWidth)
            height: 36
            x: (button_row.width - width) / 2
            text: UiTexts.btn_close
            onClicked: popup.close_popup()
        }
    }
}
