import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// A connected recorder's firmware line: its version, then, for a current
// recorder, a spinner while its firmware check runs, the check's message, or
// the newer version on offer, or that the recorder is up to date. 8 apart,
// packed to the left.
Item {
    id: panel

    property var device: ({})
    property bool identified: false

    readonly property string version_text: text_of(device?.current_version_str)
    readonly property string check_text: text_of(device?.firmware_update_text)
    readonly property bool checking: device?.checking_update === true
    readonly property bool offered: device?.update_available === true
    // The recorder has posted its version since the check: it counts as up to date.
    readonly property bool confirmed: device?.update_confirmed === true
    readonly property string available_text: text_of(device?.available_version_str)
    readonly property int available_number: Number(device?.available_firmware_number || 0)
    // Download and writing stages of a firmware update.
    readonly property bool updating: device?.downloading === true || device?.writing === true

    readonly property bool checking_note_shown: identified && checking
    readonly property bool text_row_shown: identified && !checking && check_text !== ""
    readonly property bool available_note_shown: identified && check_text === "" && offered && !confirmed
    readonly property bool current_note_shown: identified && check_text === "" && available_number >= 1 && !checking
                                               && !updating && (!offered || confirmed)

    readonly property alias version_line: version_line
    readonly property alias checking_note: checking_loader.item
    readonly property alias text_row: text_loader.item
    readonly property alias available_note: available_loader.item
    readonly property alias current_note: current_loader.item

    function text_of(v) { return v === undefined || v === null ? "" : String(v) }

    implicitWidth: row.implicitWidth
    implicitHeight: Math.max(Math.ceil(version_line.implicitHeight), checking_loader.active ? 18 : 0,
                             text_loader.active ? Math.ceil(text_loader.implicitHeight) : 0,
                             available_loader.active ? Math.ceil(available_loader.implicitHeight) : 0,
                             current_loader.active ? Math.ceil(current_loader.implicitHeight) : 0)

    Row {
        id: row
        height: panel.height
        spacing: 8

        Text {
            id: version_line
            objectName: "version_line"
            height: row.height
            text: panel.version_text !== "" ? UiTexts.lbl_firmware_version + panel.version_text
                                            : UiTexts.lbl_firmware_checking
            textFormat: Text.PlainText
            verticalAlignment: Text.AlignVCenter
            color: DeviceLook.text
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Loader {
            id: checking_loader
            objectName: "checking_note_part"
            active: panel.checking_note_shown
            visible: active
            width: 18
            height: 18
            sourceComponent: LoadingSpinner { objectName: "checking_spinner"; indeterminate: true }
        }

        Loader {
            id: text_loader
            objectName: "check_text_part"
            active: panel.text_row_shown
            visible: active
            height: row.height
            sourceComponent: note
            property string note_text: panel.check_text
            property color note_color: DeviceLook.warning
        }

        Loader {
            id: available_loader
            objectName: "available_note_part"
            active: panel.available_note_shown
            visible: active
            height: row.height
            sourceComponent: note
            property string note_text: UiTexts.lbl_firmware_available
                                       + (panel.available_text !== "" ? panel.available_text : String(panel.available_number))
            property color note_color: DeviceLook.warning
        }

        Loader {
            id: current_loader
            objectName: "current_note_part"
            active: panel.current_note_shown
            visible: active
            height: row.height
            sourceComponent: note
            property string note_text: UiTexts.lbl_firmware_current
            property color note_color: DeviceLook.good
        }
    }

    Component {
        id: note
        Text {
            text: parent ? parent.note_text : ""
            textFormat: Text.PlainText
            font.weight: 700
            verticalAlignment: Text.AlignVCenter
            color: parent ? parent.note_color : DeviceLook.warning
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
