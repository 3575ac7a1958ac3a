pragma ComponentBehavior: Bound
import QtQuick

// A row of SettingControl tabs with one current and one keyboard-focused
// index. A click on a tab selects it; while the bar has the keyboard focus
// (reached with Tab only, a click does not give it), Left and Right move the
// focus mark, Return (on press) and Space (on release) select the marked tab;
// the wheel over the bar steps to the next (down) or the previous (up) tab.
// A row wider than the bar scrolls sideways.
FocusScope {
    id: bar

    property var titles: []
    // The selected tab; hosts read it, alias it or write it.
    property int current_index: 0
    // The tab the keyboard marks; kept while the bar has no focus.
    property int keyboard_index: 0
    // Enabled flag per tab; a missing entry counts as enabled.
    property var tab_enabled: []
    // Opacity of a disabled tab.
    property real disabled_opacity: 1.0
    // Width of every tab; below 0 each tab takes its own preferred width.
    property real tab_width: -1
    property real tab_height: 32

    readonly property int count: titles ? titles.length : 0
    // The mark shows only while the bar has the keyboard focus.
    readonly property int focused_index: activeFocus ? keyboard_index : -1
    readonly property real row_width: tab_row.width
    readonly property alias tabs: tabs

    function tab_at(i) {
        return tabs.itemAt(i)
    }
    function is_enabled(i) {
        return !tab_enabled || i >= tab_enabled.length || tab_enabled[i] !== false
    }
    function select(i) {
        current_index = i
    }
    function step(delta) {
        select(Math.max(0, Math.min(count - 1, current_index + delta)))
    }

    activeFocusOnTab: true
    implicitWidth: tab_row.width
    implicitHeight: tab_height

    Accessible.role: Accessible.PageTabList
    Accessible.name: ""

    Keys.onPressed: (event) => {
        switch (event.key) {
        case Qt.Key_Left: bar.keyboard_index = Math.max(bar.keyboard_index - 1, 0); break
        case Qt.Key_Right: bar.keyboard_index = Math.min(bar.keyboard_index + 1, bar.count - 1); break
        case Qt.Key_Return:
        case Qt.Key_Enter: bar.select(bar.keyboard_index); break
        default: event.accepted = false; return
        }
        event.accepted = true
    }
    Keys.onReleased: (event) => {
        if (event.key !== Qt.Key_Space) { event.accepted = false; return }
        bar.select(bar.keyboard_index)
        event.accepted = true
    }

    Flickable {
        id: strip
        anchors.fill: parent
        contentWidth: tab_row.width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        clip: contentWidth > width

        // The wheel steps through the tabs; small movements pass on.
        MouseArea {
            width: Math.max(strip.width, tab_row.width)
            height: strip.height
            acceptedButtons: Qt.NoButton
            onWheel: (wheel) => {
                const d = wheel.angleDelta.y !== 0 ? wheel.angleDelta.y : wheel.pixelDelta.y
                if (d < -2) bar.step(1)
                else if (d > 2) bar.step(-1)
                else { wheel.accepted = false; return }
                wheel.accepted = true
            }
        }

        Row {
            id: tab_row
            height: bar.tab_height
            spacing: 0

            Repeater {
                id: tabs
                model: bar.count
                Item {
                    id: cell
                    required property int index
                    readonly property alias control: control
                    width: control.width
                    height: bar.tab_height
                    opacity: control.enabled ? 1.0 : bar.disabled_opacity

                    SettingControl {
                        id: control
                        width: bar.tab_width >= 0 ? bar.tab_width : implicitWidth
                        height: bar.tab_height
                        title: bar.titles[cell.index] !== undefined ? String(bar.titles[cell.index]) : ""
                        tab_index: cell.index
                        tab_count: bar.count
                        enabled: bar.is_enabled(cell.index)
                        current_index: bar.current_index
                        focused_index: bar.focused_index
                        // A click wrote its own index: hand it to the bar and follow the bar again.
                        onCurrent_indexChanged: {
                            if (current_index === bar.current_index) return
                            const chosen = current_index
                            current_index = Qt.binding(() => bar.current_index)
                            bar.select(chosen)
                        }
                    }
                }
            }
        }

    }
}
