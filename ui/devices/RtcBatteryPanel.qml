import QtQuick
import Vurnal.Globals

// The state of the battery that keeps a current recorder's clock running:
// a title and, below it, the label and the state in colour, at the bottom
// of the room it is given.
Item {
    id: panel

    property var device: ({})

    readonly property string reading: device?.battery_text ? String(device.battery_text) : ""
    readonly property bool low: device?.battery_low === true
    readonly property string state_text: reading === "" ? "—"
        : (low ? UiTexts.lbl_rtc_battery_weak : UiTexts.lbl_rtc_battery_ok) + " (" + reading + ")"
          + (low ? " " + UiTexts.lbl_rtc_battery_replace : "")
    readonly property color state_color: reading === "" ? DeviceLook.text : low ? DeviceLook.warning : DeviceLook.good

    readonly property alias title: title
    readonly property alias label: label
    readonly property alias state_line: state_line

    implicitWidth: Math.max(Math.ceil(title.implicitWidth), Math.ceil(label.implicitWidth) + 4 + Math.ceil(state_line.implicitWidth))
    implicitHeight: Math.ceil(title.implicitHeight) + Math.ceil(Math.max(label.implicitHeight, state_line.implicitHeight))

    Column {
        anchors.bottom: parent.bottom
        width: panel.width

        Text {
            id: title
            objectName: "battery_title"
            width: parent.width
            text: UiTexts.lbl_rtc_battery_title
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: DeviceLook.text
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Row {
            spacing: 4
            Text {
                id: label
                objectName: "battery_label"
                text: UiTexts.lbl_rtc_battery_voltage
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: DeviceLook.text
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                id: state_line
                objectName: "battery_state"
                text: panel.state_text
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.weight: 700
                color: panel.state_color
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
