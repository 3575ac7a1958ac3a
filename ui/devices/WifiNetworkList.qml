pragma ComponentBehavior: Bound
import QtQuick
import Vurnal.Widgets

// The networks a recorder found, three rows at a time, with arrow buttons on
// the right that move the window by one network. Clicking a row with a
// network raises `network_clicked`; the host chooses it. `scroll_offset` is
// the network in the first row; the arrows write it and the host links it
// with the device global.
Rectangle {
    id: list

    // The names in display order (a TextListModel).
    property var networks: null
    property int scroll_offset: 0
    property string selected_ssid: ""
    property bool scanning: false
    property bool scan_failed: false
    // Follows the replacements of `networks`.
    property int revision: 0

    readonly property int count: networks ? networks.count : 0
    readonly property bool can_scroll_up: enabled && scroll_offset > 0
    readonly property bool can_scroll_down: enabled && scroll_offset + 3 < count
    readonly property alias rows: rows
    readonly property alias up_button: up_button
    readonly property alias down_button: down_button

    signal network_clicked(string ssid)

    function network_at(i) {
        revision  // re-read when the list is replaced
        if (!networks || i < 0 || i >= count) return ""
        return networks.get(i)
    }
    // Computed as numbers, stored as 32-bit integers.
    function store_offset(v) {
        const n = Math.max(-2147483648, Math.min(2147483647, Math.trunc(v)))
        if (n !== scroll_offset) scroll_offset = n
    }
    function scroll_up() { store_offset(Math.max(scroll_offset - 1, 0)) }
    function scroll_down() { store_offset(Math.min(scroll_offset + 1, Math.max(count - 3, 0))) }
    function scroll_up_if_possible() { if (can_scroll_up) scroll_up() }
    function scroll_down_if_possible() { if (can_scroll_down) scroll_down() }

    Connections {
        target: list.networks
        ignoreUnknownSignals: true
        function onReplaced() { list.revision++ }
        function onDataChanged() { list.revision++ }
    }

    implicitHeight: 92
    color: DeviceConfigurationLook.control_background
    border.width: 1
    border.color: DeviceConfigurationLook.list_line

    Column {
        id: rows_area
        objectName: "rows_area"
        x: 1
        y: 1
        width: Math.max(0, list.width - 2 - 1 - 30)
        height: 90

        Repeater {
            id: rows
            model: 3
            WifiNetworkListRow {
                required property int index
                network_list: list
                slot: index
                width: rows_area.width
            }
        }
    }

    component ArrowButton: Item {
        id: arrow
        property bool allowed: false
        property string direction: "up"
        signal activated()
        signal access_pressed()
        width: 30
        height: 30
        enabled: allowed
        opacity: allowed ? 1.0 : 0.4
        Accessible.role: Accessible.Button
        Accessible.name: ""
        Accessible.onPressAction: arrow.access_pressed()

        Rectangle {
            anchors.fill: parent
            radius: 4
            border.width: 1
            border.color: DeviceConfigurationLook.border
            color: arrow_touch.pressed ? WidgetTheme.darkened(DeviceConfigurationLook.control_background, 0.15)
                 : arrow_touch.containsMouse ? WidgetTheme.darkened(DeviceConfigurationLook.control_background, 0.05)
                 : DeviceConfigurationLook.control_background
        }
        DeviceConfigurationChevron {
            x: 6
            y: 6
            width: 18
            height: 18
            direction: arrow.direction
            color: DeviceConfigurationLook.text
        }
        MouseArea {
            id: arrow_touch
            anchors.fill: parent
            enabled: arrow.allowed
            hoverEnabled: true
            onClicked: arrow.activated()
        }
    }

    Column {
        objectName: "arrow_column"
        x: list.width - 1 - 30
        y: 1
        width: 30
        height: 90

        ArrowButton {
            id: up_button
            objectName: "up_button"
            direction: "up"
            allowed: list.can_scroll_up
            onActivated: list.scroll_up()
            onAccess_pressed: list.scroll_up_if_possible()
        }
        Rectangle {
            width: 30
            height: 30
            color: DeviceConfigurationLook.control_background
            border.width: 1
            border.color: WidgetTheme.with_opacity(DeviceConfigurationLook.list_line, 0.3)
        }
        ArrowButton {
            id: down_button
            objectName: "down_button"
            direction: "down"
            allowed: list.can_scroll_down
            onActivated: list.scroll_down()
            onAccess_pressed: list.scroll_down_if_possible()
        }
    }
}
