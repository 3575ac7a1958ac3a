import QtQuick
import QtQuick.Layouts

// An 18 px box with a tick and an optional label on its right.
Item {
    id: root

    property bool checked: false
    property string text: ""
    readonly property bool has_focus: activeFocus
    readonly property bool hovered: enabled && touch.containsMouse
    readonly property bool pressed: enabled && touch.pressed
    // 1 disabled, 2 pressed, 3 hovered, 4 checked, 0 unchecked.
    readonly property int state_number: !enabled ? 1 : pressed ? 2 : hovered ? 3 : checked ? 4 : 0
    readonly property alias box: box
    readonly property alias tick: tick
    readonly property alias focus_frame: focus_frame
    // How far the focus frame stands out of the check box on every side.
    readonly property real focus_margin: 4

    // Raised after a user toggle, with `checked` already changed.
    signal toggled()

    function toggle() {
        if (!enabled) return
        checked = !checked
        toggled()
    }

    readonly property color fill_color: {
        const c = WidgetTheme.rgba, d = WidgetTheme.dark, accent = WidgetTheme.accent
        switch (state_number) {
        case 1: return checked ? (d ? c(255, 255, 255, 41) : c(0, 0, 0, 56)) : "transparent"
        case 2: return checked ? WidgetTheme.with_opacity(accent, 0.8) : (d ? c(255, 255, 255, 18) : c(0, 0, 0, 23))
        case 3: return checked ? WidgetTheme.with_opacity(accent, 0.9) : (d ? c(255, 255, 255, 10) : c(0, 0, 0, 15))
        case 4: return accent
        default: return d ? c(0, 0, 0, 26) : c(0, 0, 0, 5)
        }
    }
    readonly property color border_color: {
        const c = WidgetTheme.rgba, d = WidgetTheme.dark
        if (state_number === 1 || state_number === 2) return d ? c(255, 255, 255, 41) : c(0, 0, 0, 56)
        return d ? c(255, 255, 255, 153) : c(0, 0, 0, 153)
    }
    readonly property color tick_color: {
        const c = WidgetTheme.rgba, d = WidgetTheme.dark
        if (state_number === 1) return d ? c(255, 255, 255, 135) : c(255, 255, 255, 255)
        if (state_number === 2) return d ? c(0, 0, 0, 128) : c(255, 255, 255, 179)
        return d ? c(0, 0, 0, 255) : c(255, 255, 255, 255)
    }
    readonly property color label_color: {
        const c = WidgetTheme.rgba, d = WidgetTheme.dark
        if (state_number === 1) return d ? c(255, 255, 255, 94) : c(0, 0, 0, 94)
        return d ? c(255, 255, 255, 255) : c(0, 0, 0, 230)
    }

    implicitWidth: text !== "" ? 18 + 12 + label.implicitWidth : 18
    implicitHeight: Math.max(18, text !== "" ? label.implicitHeight : 0)
    Layout.minimumHeight: 18

    activeFocusOnTab: enabled
    onEnabledChanged: if (!enabled && activeFocus) focus = false

    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.focusable: enabled
    Accessible.onPressAction: root.toggle()
    Accessible.onToggleAction: root.toggle()

    // Space and Return toggle; every other key goes on to the holder, so
    // Escape still reaches the dialog around.
    Keys.onPressed: (event) => {
        event.accepted = event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter
        if (event.accepted) root.toggle()
    }

    Item {
        id: box
        x: 0
        y: (root.height - 18) / 2
        width: 18
        height: 18

        Rectangle {
            anchors.fill: parent
            radius: 2
            color: root.fill_color
            Behavior on color { ColorAnimation { duration: DialogLayout.anim_standard } }
        }
        Rectangle {
            anchors.fill: parent
            radius: 2
            color: "transparent"
            border.width: root.checked ? 0 : 1
            border.color: root.border_color
        }
        TickIcon {
            id: tick
            visible: root.checked
            x: 3
            width: 12
            y: (18 - height) / 2
            color: root.tick_color
            Behavior on color { ColorAnimation { duration: DialogLayout.anim_standard } }
        }
    }

    Text {
        id: label
        visible: root.text !== ""
        x: 30
        width: Math.max(0, root.width - 30)
        height: root.height
        text: root.text
        textFormat: Text.PlainText
        font.pixelSize: WidgetTheme.default_font_size * 1.0766
        font.weight: 400
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: root.label_color
        Behavior on color { ColorAnimation { duration: DialogLayout.anim_slow } }
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        enabled: root.enabled
        hoverEnabled: true
        onClicked: {
            root.forceActiveFocus(Qt.MouseFocusReason)
            root.toggle()
        }
    }

    // The focus frame stands around the box and the label, clear of the
    // box's own outline, so the box stays in sight while it has the focus.
    Loader {
        id: focus_frame
        anchors.fill: parent
        anchors.margins: -root.focus_margin
        active: root.has_focus && root.enabled
        sourceComponent: FocusBorder { radius: 4 + root.focus_margin }
    }
}
