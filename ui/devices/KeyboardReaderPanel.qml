import QtQuick
import Vurnal.Globals

// The desk RFID reader's tile: its name (with the connecting note while the
// program connects to it), a note when connecting failed or the outcome of
// its data-format check, and the Settings button, enabled only while the
// format is wrong, that asks the program to correct the format.
Rectangle {
    id: tile

    // The reader's row: id, name, config_ok, connect_failed, connecting, declined.
    property var reader: ({})

    readonly property string reader_id: text_of(reader?.id)
    readonly property string name: text_of(reader?.name)
    readonly property bool format_ok: reader?.config_ok === true
    readonly property bool connect_failed: reader?.connect_failed === true
    readonly property bool connecting: reader?.connecting === true
    readonly property bool declined: reader?.declined === true
    readonly property bool format_wrong: !connecting && !connect_failed && !format_ok
    readonly property bool failed_note_shown: connect_failed
    readonly property bool result_note_shown: !connect_failed && !connecting

    readonly property alias status_text: status_text
    readonly property alias failed_note: failed_loader.item
    readonly property alias result_note: result_loader.item
    readonly property alias settings_button: settings_button

    signal settings_clicked()

    function text_of(v) { return v === undefined || v === null ? "" : String(v) }

    // A column 12 in from every side, 6 apart; the tile is 24 taller, the
    // extra shared by the status row and the notes.
    readonly property var grow_heights: [Math.ceil(status_text.implicitHeight),
                                         failed_loader.active ? Math.ceil(failed_loader.implicitHeight) : -1,
                                         result_loader.active ? Math.ceil(result_loader.implicitHeight) : -1]
    readonly property int grow_count: grow_heights.filter((h) => h >= 0).length
    readonly property real grow_extra: 24 / grow_count
    function slot_y(index) {
        let y = 12
        for (let i = 0; i < index; ++i) if (grow_heights[i] >= 0) y += grow_heights[i] + grow_extra + 6
        return y
    }
    function slot_height(index) { return grow_heights[index] + grow_extra }

    implicitWidth: Math.max(Math.ceil(status_text.implicitWidth), settings_button.implicitWidth) + 24
    // The narrowest the tile may be; the page's content is never narrower.
    readonly property real minimum_width: implicitWidth
    height: slot_y(3) + 30 + 12
    radius: 8
    border.width: 0
    color: DeviceLook.card_background

    Text {
        id: status_text
        objectName: "reader_status"
        x: 12
        y: tile.slot_y(0)
        height: tile.slot_height(0)
        text: tile.connecting ? tile.name + " — " + UiTexts.lbl_connecting : tile.name
        textFormat: Text.PlainText
        font.pixelSize: 16
        font.weight: 700
        verticalAlignment: Text.AlignVCenter
        color: DeviceLook.text
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Loader {
        id: failed_loader
        objectName: "failed_note_part"
        active: tile.failed_note_shown
        visible: active
        x: 12
        y: tile.slot_y(1)
        width: Math.max(0, tile.width - 24)
        height: tile.slot_height(1)
        sourceComponent: Text {
            objectName: "failed_note"
            text: UiTexts.lbl_keyboard_reader_connect_failed
            textFormat: Text.PlainText
            font.weight: 700
            color: DeviceLook.warning
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    Loader {
        id: result_loader
        objectName: "result_note_part"
        active: tile.result_note_shown
        visible: active
        x: 12
        y: tile.slot_y(2)
        width: Math.max(0, tile.width - 24)
        height: tile.slot_height(2)
        sourceComponent: Text {
            objectName: "result_note"
            text: tile.format_ok ? UiTexts.lbl_keyboard_reader_config_ok
                : tile.declined ? UiTexts.lbl_keyboard_reader_declined : UiTexts.lbl_keyboard_reader_config_bad
            textFormat: Text.PlainText
            font.weight: 700
            color: tile.format_ok ? DeviceLook.good : DeviceLook.warning
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    CardButton {
        id: settings_button
        objectName: "settings_button"
        x: tile.width - 12 - width
        y: tile.slot_y(3)
        width: implicitWidth
        padding: 12
        minimum_width: 80
        text: UiTexts.btn_keyboard_reader_settings
        enabled: tile.format_wrong
        attention: tile.format_wrong
        onClicked: tile.settings_clicked()
    }
}
