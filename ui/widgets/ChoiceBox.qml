import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as QC
// The module import brings in the C++ wheel helper (PopupWheel).
import Vurnal.Widgets

// Drop-down choice of one text from a list.
Item {
    id: root

    // List of texts (a JS array or a string list).
    property var model: []
    property int current_index: 0
    // Text shown in the closed box; follows the current index unless
    // value_follows_index is false (the host then binds current_value).
    property string current_value: ""
    property bool value_follows_index: true
    readonly property bool expanded: list_popup.visible
    readonly property bool has_focus: activeFocus
    readonly property int count: model ? model.length : 0
    property real min_width: 160
    property int visible_rows: 6
    readonly property real row_height: 30
    // Entries that the arrow keys and the wheel step over: they act only
    // when chosen on purpose in the open list (a click, or Return or Space
    // on the marked row).
    property var step_skips: []

    readonly property bool hovered: enabled && touch.containsMouse
    readonly property bool pressed: enabled && touch.pressed
    // 1 disabled, 2 pressed, 3 hovered, 0 normal.
    readonly property int visual_state: !enabled ? 1 : pressed ? 2 : hovered ? 3 : 0
    readonly property alias popup: list_popup
    readonly property alias list_view: rows
    readonly property alias list_scroll_bar: list_bar

    // Raised after the user picked an entry, with current_index already set.
    signal selected(string value)

    function entry_text(i) {
        return (i >= 0 && i < count) ? String(model[i]) : ""
    }
    function refresh_value() {
        if (!value_follows_index) return
        const value = entry_text(current_index)
        if (current_value !== value) current_value = value
    }
    function pick(i) {
        if (!enabled || count === 0) return
        current_index = Math.max(0, Math.min(count - 1, i))
        refresh_value()
        selected(current_value)
    }
    function skipped(i) {
        return !!step_skips && step_skips.indexOf(i) >= 0
    }
    // The entry a step from `from` lands on, passing over the skipped ones;
    // `from` itself when there is none that way.
    function step_target(from, direction) {
        let i = from + direction
        while (i >= 0 && i < count && skipped(i)) i += direction
        return (i >= 0 && i < count) ? i : from
    }
    // One entry up (-1) or down (1), reported as a pick also at either end.
    function step(direction) {
        pick(step_target(current_index, direction))
    }
    function open_list() {
        if (!enabled) return
        if (list_popup.visible) list_popup.close()
        list_popup.open()
    }
    function close_list() {
        list_popup.close()
    }
    // Closes the list after a choice or a key, handing the focus back to the box.
    function close_list_to_box() {
        list_popup.close()
        if (enabled) forceActiveFocus()
    }

    onCurrent_indexChanged: refresh_value()
    onModelChanged: refresh_value()
    Component.onCompleted: refresh_value()

    // The list lives in the window's popup layer, not in the box: it goes
    // when the box is hidden (a dialog closed around it), taken out of its
    // window, or destroyed.
    readonly property bool in_view: visible && Window.window !== null
    onIn_viewChanged: if (!in_view) close_list()
    Component.onDestruction: close_list()

    implicitWidth: Math.max(min_width, value_text.implicitWidth + 12 + 32)
    implicitHeight: 32
    Layout.minimumWidth: min_width
    Layout.minimumHeight: 32

    activeFocusOnTab: enabled
    onEnabledChanged: if (!enabled) { close_list(); if (activeFocus) focus = false }

    // The program answers assistive tools for the box in C++ (expandable,
    // expanded, the show-menu action that calls open_list); these are read there.
    Accessible.role: Accessible.ComboBox
    Accessible.name: current_value
    Accessible.focusable: enabled

    // Space or Alt+Down opens the list; Up and Down step through the entries.
    // Return and Escape go on, so that in a dialog they confirm and cancel.
    Keys.onPressed: (event) => {
        const alt = (event.modifiers & Qt.AltModifier) !== 0
        if (event.key === Qt.Key_Space || (alt && event.key === Qt.Key_Down)) root.open_list()
        else if (event.key === Qt.Key_Up && !alt) root.step(-1)
        else if (event.key === Qt.Key_Down) root.step(1)
        else { event.accepted = false; return }
        event.accepted = true
    }

    Rectangle {
        id: face
        anchors.fill: parent
        radius: 4
        color: {
            const c = WidgetTheme.rgba, d = WidgetTheme.dark
            switch (root.visual_state) {
            case 1: return d ? c(255, 255, 255, 10) : c(249, 249, 249, 77)
            case 2: return d ? c(255, 255, 255, 8) : c(249, 249, 249, 77)
            case 3: return d ? c(255, 255, 255, 20) : c(249, 249, 249, 128)
            default: return d ? c(255, 255, 255, 15) : c(255, 255, 255, 179)
            }
        }
        Behavior on color { ColorAnimation { duration: DialogLayout.anim_slow } }
    }

    GradientBorder {
        anchors.fill: parent
        radius: 4
        stop1_color: WidgetTheme.dark ? WidgetTheme.rgba(255, 255, 255, 23) : WidgetTheme.rgba(0, 0, 0, 15)
        stop1_position: WidgetTheme.dark ? 0 : 0.9058
        stop2_color: WidgetTheme.dark ? WidgetTheme.rgba(0, 0, 0, 18) : WidgetTheme.rgba(0, 0, 0, 41)
        stop2_position: WidgetTheme.dark ? 0.0833 : 1.0
    }

    Text {
        id: value_text
        x: 12
        width: Math.max(0, root.width - 12 - 32)
        height: root.height
        text: root.current_value
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font.pixelSize: WidgetTheme.default_font_size * 1.0766
        color: {
            const c = WidgetTheme.rgba, d = WidgetTheme.dark
            if (!root.enabled) return d ? c(255, 255, 255, 94) : c(0, 0, 0, 94)
            if (root.pressed) return d ? c(255, 255, 255, 201) : c(0, 0, 0, 153)
            return d ? c(255, 255, 255, 255) : c(0, 0, 0, 230)
        }
        Behavior on color { ColorAnimation { duration: DialogLayout.anim_slow } }
    }

    ArrowIcon {
        direction: "down"
        width: 10
        x: root.width - 12 - width
        anchors.verticalCenter: parent.verticalCenter
        color: value_text.color
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        enabled: root.enabled
        hoverEnabled: true
        onClicked: {
            root.forceActiveFocus(Qt.MouseFocusReason)
            root.open_list()
        }
        onWheel: (wheel) => {
            if (!root.activeFocus && !root.expanded) { wheel.accepted = false; return }
            const d = wheel.angleDelta.y !== 0 ? wheel.angleDelta.y : wheel.pixelDelta.y
            if (d === 0) { wheel.accepted = false; return }
            root.step(d > 0 ? -1 : 1)
        }
    }

    Loader {
        anchors.fill: parent
        active: root.has_focus && root.enabled
        sourceComponent: FocusBorder { radius: 3 }
    }

    // The wheel scrolls the open list also where the box sits in a modal
    // dialog, whose overlay would otherwise swallow it.
    PopupWheel {
        target: rows
        active: list_popup.visible
    }

    QC.Popup {
        id: list_popup
        y: root.height + 2
        width: root.width
        // Drawn at the scale of the box, as the page around it is.
        scale: WidgetTheme.item_scale(root)
        transformOrigin: QC.Popup.TopLeft
        padding: 4
        margins: 4
        focus: true
        closePolicy: QC.Popup.CloseOnEscape | QC.Popup.CloseOnPressOutsideParent
        onOpened: {
            rows.currentIndex = root.current_index
            rows.positionViewAtIndex(Math.max(0, root.current_index), ListView.Contain)
            rows.forceActiveFocus()
        }

        background: Rectangle {
            radius: 7
            color: WidgetTheme.dark ? "#2C2C2C" : "#F9F9F9"
            border.width: 1
            border.color: WidgetTheme.dark ? WidgetTheme.rgba(0, 0, 0, 51) : WidgetTheme.rgba(0, 0, 0, 15)
        }

        contentItem: ListView {
            id: rows
            implicitWidth: root.width - 8
            implicitHeight: Math.min(root.count, root.visible_rows) * root.row_height
            clip: true
            model: list_popup.visible ? root.count : 0
            boundsBehavior: Flickable.StopAtBounds
            Accessible.role: Accessible.List

            // A list longer than the rows shown keeps a scroll bar in view, so it is
            // plain that more entries follow; the bar also drags and pages the list.
            QC.ScrollBar.vertical: QC.ScrollBar {
                id: list_bar
                objectName: "list_scroll_bar"
                policy: root.count > root.visible_rows ? QC.ScrollBar.AlwaysOn : QC.ScrollBar.AlwaysOff
                padding: 1
                minimumSize: 0.15
                contentItem: Rectangle {
                    implicitWidth: list_bar.hovered || list_bar.pressed ? 6 : 4
                    radius: width / 2
                    color: WidgetTheme.dark ? WidgetTheme.rgba(255, 255, 255, list_bar.pressed ? 140 : 100)
                                            : WidgetTheme.rgba(0, 0, 0, list_bar.pressed ? 150 : 115)
                }
                background: Item {}
            }

            // Up and Down mark the next row and pick it, unless it is one
            // of the skipped entries: that one is picked only by Return or
            // Space. Escape closes without picking the marked row.
            Keys.onPressed: (event) => {
                const alt = (event.modifiers & Qt.AltModifier) !== 0
                switch (event.key) {
                case Qt.Key_Up:
                case Qt.Key_Down: {
                    if (alt) { root.close_list_to_box(); break }
                    const to = Math.max(0, Math.min(root.count - 1, rows.currentIndex + (event.key === Qt.Key_Up ? -1 : 1)))
                    rows.currentIndex = to
                    if (!root.skipped(to)) root.pick(to)
                    rows.positionViewAtIndex(to, ListView.Contain)
                    break
                }
                case Qt.Key_Return:
                case Qt.Key_Enter:
                case Qt.Key_Space: {
                    const box = root
                    const marked = rows.currentIndex
                    if (marked !== box.current_index && marked >= 0) box.pick(marked)
                    box.close_list_to_box()
                    break
                }
                case Qt.Key_Escape: root.close_list_to_box(); break
                default: event.accepted = false; return
                }
                event.accepted = true
            }

            delegate: ChoiceBoxRow {
                required property int index
                width: rows.width
                height: root.row_height
                text: root.entry_text(index)
                current: index === root.current_index
                marked: index === rows.currentIndex
                onChosen: {
                    // The pick may close the list (a host that disables the
                    // box meanwhile), which ends this row: keep the box at hand.
                    const box = root
                    box.pick(index)
                    box.close_list_to_box()
                }
            }
        }
    }
}
