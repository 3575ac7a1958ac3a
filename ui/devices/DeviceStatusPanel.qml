import QtQuick
import Vurnal.Globals

// Beside a current recorder's title: its clock (with the clock-error mark),
// its memory card and its last status message, right-aligned, 4 apart.
Item {
    id: panel

    property var device: ({})
    property int firmware_number: 0

    readonly property string clock_text: text_of(device?.clock_text)
    // 0: the recorder's clock is wrong; -1 while no clock has been read.
    readonly property int clock_state: number_of(device?.time_sync_mode, -1)
    readonly property int sd_status: number_of(device?.sd_status, -1)
    readonly property string status_text: text_of(device?.csv_status_text)
    readonly property bool status_is_error: device?.csv_failed === true

    readonly property alias clock_line: clock_line
    readonly property alias sd_note: sd_loader.item
    readonly property alias status_row: status_loader.item

    function text_of(v) { return v === undefined || v === null ? "" : String(v) }
    function number_of(v, fallback) { return v === undefined || v === null ? fallback : Number(v) }

    function sd_text(status) {
        switch (status) {
        case 1: return UiTexts.lbl_sd_ready
        case 2: return UiTexts.lbl_sd_no_response
        case 3: return UiTexts.lbl_sd_error
        default: return UiTexts.lbl_sd_initializing
        }
    }

    implicitWidth: Math.max(clock_line.implicitWidth, sd_loader.active ? sd_loader.implicitWidth : 0,
                            status_loader.active ? status_loader.implicitWidth : 0)
    implicitHeight: column.implicitHeight

    Column {
        id: column
        width: panel.width
        spacing: 4

        Text {
            id: clock_line
            objectName: "clock_line"
            width: column.width
            text: (panel.clock_text !== "" ? panel.clock_text : "—")
                  + (panel.clock_state === 0 ? " [" + UiTexts.lbl_device_clock_error + "]" : "")
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: 700
            horizontalAlignment: Text.AlignRight
            color: panel.clock_state === 0 ? DeviceLook.warning : DeviceLook.text
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Loader {
            id: sd_loader
            objectName: "sd_note_part"
            active: panel.sd_status >= 0 && panel.firmware_number >= 12
            visible: active
            width: column.width
            sourceComponent: Text {
                objectName: "sd_note"
                text: panel.sd_text(panel.sd_status)
                textFormat: Text.PlainText
                font.pixelSize: 14
                horizontalAlignment: Text.AlignRight
                color: panel.sd_status === 1 ? DeviceLook.good
                     : panel.sd_status >= 2 ? DeviceLook.warning : DeviceLook.text
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Loader {
            id: status_loader
            objectName: "status_row_part"
            active: panel.status_text !== ""
            visible: active
            width: column.width
            sourceComponent: Text {
                objectName: "status_row"
                text: panel.status_text
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                font.pixelSize: 12
                horizontalAlignment: Text.AlignRight
                color: panel.status_is_error ? DeviceLook.warning : DeviceLook.good
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
