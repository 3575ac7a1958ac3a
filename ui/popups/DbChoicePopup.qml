import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals
import Vurnal.Widgets

// The last question before a database export or import: one check box and
// the confirm and cancel buttons. The check box edits `choice` (a property of
// the settings global the popup binds); confirming closes the popup first.
AppPopup {
    id: popup
    property string title: ""
    property string check_text: ""
    property string confirm_text: ""
    property bool choice: false
    readonly property alias check_box: check
    signal choice_toggled(bool checked)
    signal confirmed()

    function confirm() {
        close_popup()
        confirmed()
    }

    DialogHeader {
        objectName: "header"
        title: popup.title
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
    }
    Gap { size: 10 }
    CheckBox {
        id: check
        objectName: "choice_box"
        text: popup.check_text
        Layout.fillWidth: true
        Binding on checked { value: popup.choice }
        onToggled: popup.choice_toggled(checked)
    }
    Gap { size: 10 }
    ButtonPairRow {
        left_name: "confirm_button"
        right_name: "cancel_button"
        left_text: popup.confirm_text
        right_text: UiTexts.btn_cancel
        onLeft_clicked: popup.confirm()
        onRight_clicked: popup.close_popup()
    }
}
