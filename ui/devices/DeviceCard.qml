import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// One recorder on the devices page: a rounded card with the bold title and
// up to six parts that come and go with the row: the status panel beside the
// title, then the firmware line, the connection line, the connecting note,
// the extra text row and the details row with the action buttons.
// `device` is the recorder's row (the model's row object, or a map in tests).
Rectangle {
    id: root_card
    objectName: "device_card"

    property var device: ({})

    // Row fields; an empty row reads as empty texts and zeros (the list may
    // drop the row before it drops the card).
    readonly property string mac: text_of(device?.id)
    readonly property string alias: text_of(device?.alias)
    readonly property int link_kind: number_of(device?.usb_link_kind)
    readonly property int model_code: number_of(device?.model_code)
    readonly property int hw_code: number_of(device?.hw_code)
    readonly property int firmware_number: number_of(device?.firmware_number)
    readonly property bool connecting: device?.placeholder === true
    readonly property string firmware_text: text_of(device?.firmware_update_text)

    // Reached over USB or over the network.
    readonly property bool available: device?.usb_connected === true || device?.network_online === true
    // A current recorder: connection kind 2 or 3, or kind 0 with a recorder model.
    readonly property bool identified: link_kind === 2 || link_kind === 3
                                       || (link_kind === 0 && recorder_model(model_code))
    readonly property bool has_mac: TextTools.grapheme_count(mac) >= 9
    readonly property string alias_suffix: identified ? " (ALIAS: " + (alias !== "" ? alias : "--") + ")" : ""
    readonly property string model_name: model_name_of(link_kind, hw_code, model_code)
    readonly property string title: title_text()
    readonly property string mac_line: mac_line_text()

    // Parts, in the card's order.
    readonly property bool status_panel_shown: available && identified && firmware_number >= 12
    readonly property bool firmware_panel_shown: available
    readonly property bool connection_panel_shown: !connecting
    readonly property bool connecting_note_shown: connecting
    readonly property bool text_row_shown: available && !identified && firmware_text !== ""
    readonly property bool details_panel_shown: !connecting

    readonly property alias title_item: title_text_item
    readonly property alias status_panel: status_loader.item
    readonly property alias firmware_panel: firmware_loader.item
    readonly property alias connection_panel: connection_loader.item
    readonly property alias connecting_note: connecting_loader.item
    readonly property alias text_row: text_row_loader.item
    readonly property alias details_panel: details_loader.item

    function text_of(v) { return v === undefined || v === null ? "" : String(v) }
    function number_of(v) { return v === undefined || v === null ? 0 : Number(v) }
    function recorder_model(m) { return m === 562 || m === 563 || m === 572 }

    function model_name_of(k, dt, m) {
        const family = (suffix) => (m === 572 ? "M572" : m === 563 ? "M563" : "M562") + suffix
        if (k === 1) return m === 563 ? "M563" : "M562"
        if (dt === 5 || dt === 6 || dt === 8) return family("WiFi")
        if (dt === 3 || dt === 4 || dt === 7) return family("W")
        if (k === 2) return family("W")
        if (k === 3) return family("WiFi")
        return recorder_model(m) ? family("W") : UiTexts.lbl_unknown_device
    }

    function title_text() {
        const prefix = UiTexts.lbl_device_prefix
        if (connecting) return prefix + (link_kind === 1 ? "M56x" : "M5xxW") + " — " + UiTexts.lbl_connecting
        if (!identified) return prefix + mac
        const identity = has_mac ? " (MAC: " + mac + ")" : " (" + UiTexts.lbl_no_mac + ")"
        return prefix + model_name + identity + alias_suffix
    }

    function mac_line_text() {
        if (link_kind === 1) return mac
        if (alias !== "") return model_name + " (" + alias + ")"
        if (!has_mac) return model_name + " (" + UiTexts.lbl_no_mac + ")"
        return model_name + " (MAC:" + mac + ")"
    }

    // ---- layout: a column of the header row and the present parts, 12 in
    // from every side and 8 apart; the card is 24 taller than that, the extra
    // shared by the rows.
    readonly property real inner_width: Math.max(0, width - 24)
    readonly property var row_heights: [header.implicitHeight, firmware_loader.implicitHeight,
                                        connection_loader.implicitHeight, connecting_loader.implicitHeight,
                                        text_row_loader.implicitHeight, details_loader.implicitHeight]
    readonly property var row_present: [true, firmware_panel_shown, connection_panel_shown, connecting_note_shown,
                                        text_row_shown, details_panel_shown]
    readonly property int row_count: row_present.filter((p) => p).length
    readonly property real content_height: {
        let h = 0
        for (let i = 0; i < row_heights.length; ++i) if (row_present[i]) h += row_heights[i]
        return h + 8 * Math.max(0, row_count - 1)
    }
    readonly property real row_extra: 24 / row_count

    function row_y(index) {
        let y = 12
        for (let i = 0; i < index; ++i) if (row_present[i]) y += row_heights[i] + row_extra + 8
        return y
    }
    function row_height(index) { return row_present[index] ? row_heights[index] + row_extra : 0 }

    // The narrowest the card may be: its widest row at its own preferred
    // width (the title row unwrapped, with the status panel), and the 12 on
    // either side. The page widens its content to this and scrolls sideways.
    function part_width(loader) { return loader.active ? Math.ceil(loader.implicitWidth) : 0 }
    readonly property real title_row_width: Math.ceil(title_text_item.implicitWidth)
                                            + (status_loader.active ? 12 + part_width(status_loader) : 0)
    readonly property real minimum_width: 24 + Math.max(title_row_width, part_width(firmware_loader),
                                                        part_width(connection_loader), part_width(connecting_loader),
                                                        part_width(text_row_loader), part_width(details_loader))

    implicitWidth: minimum_width
    height: 12 + content_height + 12 + 24
    radius: 8
    border.width: 0
    color: DeviceLook.card_background

    // Title, with the status panel at its right, 12 apart.
    Item {
        id: header
        objectName: "header"
        x: 12
        y: root_card.row_y(0)
        width: root_card.inner_width
        height: root_card.row_height(0)
        readonly property real panel_width: status_loader.active
            ? Math.min(Math.ceil(status_loader.implicitWidth), width * 0.6) : 0
        implicitHeight: Math.max(title_text_item.implicitHeight, status_loader.active ? status_loader.implicitHeight : 0)

        Text {
            id: title_text_item
            objectName: "title"
            x: 0
            y: 0
            width: Math.max(0, header.width - (status_loader.active ? header.panel_width + 12 : 0))
            height: header.height
            text: root_card.title
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: 16
            font.weight: 700
            color: DeviceLook.text
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Loader {
            id: status_loader
            objectName: "status_panel_part"
            active: root_card.status_panel_shown
            visible: active
            x: header.width - width
            y: 0
            width: header.panel_width
            height: header.height
            sourceComponent: DeviceStatusPanel { device: root_card.device; firmware_number: root_card.firmware_number }
        }
    }

    Loader {
        id: firmware_loader
        objectName: "firmware_panel_part"
        active: root_card.firmware_panel_shown
        visible: active
        x: 12
        y: root_card.row_y(1)
        width: root_card.inner_width
        height: root_card.row_height(1)
        sourceComponent: FirmwarePanel { device: root_card.device; identified: root_card.identified }
    }

    Loader {
        id: connection_loader
        objectName: "connection_panel_part"
        active: root_card.connection_panel_shown
        visible: active
        x: 12
        y: root_card.row_y(2)
        width: root_card.inner_width
        height: root_card.row_height(2)
        sourceComponent: ConnectionPanel { card: root_card }
    }

    Loader {
        id: connecting_loader
        objectName: "connecting_note_part"
        active: root_card.connecting_note_shown
        visible: active
        x: 12
        y: root_card.row_y(3)
        width: root_card.inner_width
        height: root_card.row_height(3)
        sourceComponent: DeviceConnectingNote {}
    }

    Loader {
        id: text_row_loader
        objectName: "text_row_part"
        active: root_card.text_row_shown
        visible: active
        x: 12
        y: root_card.row_y(4)
        width: root_card.inner_width
        height: root_card.row_height(4)
        sourceComponent: DeviceCardTextRow { text: root_card.firmware_text }
    }

    Loader {
        id: details_loader
        objectName: "details_panel_part"
        active: root_card.details_panel_shown
        visible: active
        x: 12
        y: root_card.row_y(5)
        width: root_card.inner_width
        height: root_card.row_height(5)
        sourceComponent: DeviceDetailsPanel { card: root_card }
    }
}
