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
    fixed_height: 210

    Component.onCompleted: {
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
        text: UiTexts.lbl_events_failed_msg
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
