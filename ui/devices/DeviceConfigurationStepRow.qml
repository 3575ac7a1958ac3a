import QtQuick
import Vurnal.Widgets

// One row of the display page: a label 100 wide, the value right-aligned in
// 40, a minus button, a slider and a plus button, 8 apart. The row is as tall
// as its label, its value and 28; the buttons keep to its top.
Item {
    id: row

    property string label: ""
    property bool label_wraps: false
    property string value_text: "—"
    property bool minus_allowed: false
    property bool plus_allowed: false
    property real slider_minimum: 0
    property real slider_maximum: 10
    property real slider_step: 1
    property bool slider_enabled: false
    // The slider shows this value; after each move of the user it follows it again.
    property real slider_value: 0

    signal minus_apply()
    signal minus_access()
    signal plus_apply()
    signal plus_access()
    signal slider_moved(real value)

    readonly property alias label_item: label_text
    readonly property alias value_item: value
    readonly property alias slider: slider
    readonly property alias minus_button: minus
    readonly property alias plus_button: plus

    implicitHeight: Math.max(Math.ceil(label_text.implicitHeight), Math.ceil(value.implicitHeight), 28)
    height: implicitHeight

    Text {
        id: label_text
        x: 0
        y: 0
        width: 100
        height: row.height
        text: row.label
        textFormat: Text.PlainText
        wrapMode: row.label_wraps ? Text.WordWrap : Text.NoWrap
        verticalAlignment: Text.AlignVCenter
        color: DeviceConfigurationLook.text
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Text {
        id: value
        objectName: "value_text"
        x: 108
        y: 0
        width: 40
        height: row.height
        text: row.value_text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignRight
        verticalAlignment: Text.AlignVCenter
        color: DeviceConfigurationLook.text
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    DeviceConfigurationStepButton {
        id: minus
        objectName: "minus_button"
        x: 156
        y: 0
        direction: "left"
        allowed: row.minus_allowed
        onApply: row.minus_apply()
        onClicked_for_access: row.minus_access()
    }
    ConfigSlider {
        id: slider
        objectName: "slider"
        x: 192
        y: 0
        width: Math.max(0, row.width - 228)
        height: Math.max(20, row.height)
        accessible_name: row.label
        minimum: row.slider_minimum
        maximum: row.slider_maximum
        step: row.slider_step
        enabled: row.slider_enabled
        value: row.slider_value
        onChanged: (v) => {
            row.slider_moved(v)
            slider.value = Qt.binding(() => row.slider_value)
        }
    }
    DeviceConfigurationStepButton {
        id: plus
        objectName: "plus_button"
        x: row.width - 28
        y: 0
        direction: "right"
        allowed: row.plus_allowed
        onApply: row.plus_apply()
        onClicked_for_access: row.plus_access()
    }
}
