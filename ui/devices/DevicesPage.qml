pragma ComponentBehavior: Bound
import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// The devices page: in one scrolling column, 12 apart, the desk reader's tile,
// then a card for every recorder being connected over USB (HID, then serial
// ports) and for every recorder the program knows. The column is as wide as
// the page, or as its widest element needs: in a narrow window the cards keep
// that width and the page scrolls sideways. The cards cannot open
// popups themselves: they raise a request counter of the device global, and
// the page opens a fresh popup of that kind at every change, closing the one
// it opened before. No popup closes on a click outside it.
Item {
    id: page

    // The recorder configuration popup.
    property Component configuration_popup_component: Component { DeviceConfigurationPopup {} }

    // The popup of each kind on screen, null when none.
    property QtObject delete_popup: null
    property QtObject forced_update_popup: null
    property QtObject configuration_popup: null

    readonly property alias scroll: scroll
    readonly property alias column: column
    readonly property alias reader_tiles: reader_tiles
    readonly property alias hid_cards: hid_cards
    readonly property alias serial_cards: serial_cards
    readonly property alias device_cards: device_cards

    // The largest minimum width among the column's elements.
    readonly property real content_minimum_width: {
        let widest = 0
        const items = column.children
        for (let i = 0; i < items.length; ++i) {
            const w = items[i].minimum_width
            if (w !== undefined) widest = Math.max(widest, w)
        }
        return widest
    }

    // Builds a popup over the page and shows it; the old one of its kind goes first.
    function show_popup(component, old_popup) {
        const popup = component.createObject(page, {})
        if (!popup) {
            console.warn("popup not created:", component.errorString())
            return null
        }
        // No click closes it, inside or outside (0: Popup.NoAutoClose).
        if (popup.closePolicy !== undefined) popup.closePolicy = 0
        // The page may be torn down with the popup still open.
        popup.closed.connect(() => { if (typeof popup.destroy === "function") popup.destroy() })
        if (old_popup) old_popup.close()
        popup.open()
        return popup
    }

    function open_delete_popup() {
        delete_popup = show_popup(delete_component, delete_popup)
        if (delete_popup) delete_popup.take_focus()
    }

    function open_forced_update_popup() {
        forced_update_popup = show_popup(forced_update_component, forced_update_popup)
    }

    // The read request that follows marks the configuration busy.
    function open_configuration_popup() {
        DeviceState.config_tab = 0
        if (!configuration_popup_component) return
        DeviceState.config_open = true
        configuration_popup = show_popup(configuration_popup_component, configuration_popup)
        if (configuration_popup && typeof configuration_popup.after_show === "function")
            configuration_popup.after_show()
    }

    // The configuration popup's own closing.
    function close_configuration_popup() {
        DeviceState.config_open = false
        if (configuration_popup) configuration_popup.close()
    }

    Component { id: delete_component; DeleteDevicePopup {} }
    Component { id: forced_update_component; ForcedFirmwareUpdatePopup {} }

    Connections {
        target: DeviceState
        function onDelete_device_requestChanged() { page.open_delete_popup() }
        function onForce_update_requestChanged() { page.open_forced_update_popup() }
        function onConfig_popup_requestChanged() { page.open_configuration_popup() }
    }

    ScrollPanel {
        id: scroll
        objectName: "devices_scroll"
        x: 0
        y: 0
        width: Math.max(0, page.width - 10)
        height: page.height
        fit_content_width: true
        min_content_width: page.content_minimum_width
        viewport_height: column.implicitHeight

        Column {
            id: column
            objectName: "devices_column"
            width: scroll.content_width
            spacing: 12

            Repeater {
                id: reader_tiles
                model: DeviceState.desk_readers
                delegate: KeyboardReaderPanel {
                    required property var model
                    width: column.width
                    reader: model
                    onSettings_clicked: DeviceState.desk_reader_action(reader_id)
                }
            }
            Repeater {
                id: hid_cards
                model: DeviceState.hid_devices
                delegate: DeviceCard {
                    required property var model
                    width: column.width
                    device: model
                }
            }
            Repeater {
                id: serial_cards
                model: DeviceState.serial_devices
                delegate: DeviceCard {
                    required property var model
                    width: column.width
                    device: model
                }
            }
            Repeater {
                id: device_cards
                model: DeviceState.devices
                delegate: DeviceCard {
                    required property var model
                    width: column.width
                    device: model
                }
            }
        }
    }
}
