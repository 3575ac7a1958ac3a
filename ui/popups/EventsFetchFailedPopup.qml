import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals
import Vurnal.Widgets

// Reports that reading a recorder's events failed during the fetch cycle.
AppPopup {
    id: popup
    DialogHeader {
        objectName: "header"
        title: UiTexts.popup_get_events_failed_title
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
    }
    Gap { size: 10 }
    CloseButtonRow { onClicked: popup.close_popup() }
}
