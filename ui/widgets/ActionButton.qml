import QtQuick
import QtQuick.Layouts

// The common push button.
Item {
    id: root

    property string text: ""
    property bool checked: false
    readonly property bool has_focus: activeFocus
    readonly property bool pressed: enabled && touch.pressed
    readonly property bool hovered: enabled && touch.containsMouse
    // 1 disabled, 2 pressed, 3 hovered, 4 checked, 0 normal.
    readonly property int visual_state: !enabled ? 1 : pressed ? 2 : hovered ? 3 : checked ? 4 : 0

    readonly property color face_color: face_color_for(visual_state, checked, WidgetTheme.dark)
    readonly property color caption_color: caption_color_for(visual_state, checked, WidgetTheme.dark)

    signal clicked()

    function face_color_for(state, is_checked, dark) {
        const c = WidgetTheme.rgba
        const accent = WidgetTheme.accent
        if (state === 1)
            return is_checked ? (dark ? c(255, 255, 255, 41) : c(0, 0, 0, 56))
                              : (dark ? c(255, 255, 255, 10) : c(249, 249, 249, 77))
        if (state === 2)
            return is_checked ? WidgetTheme.with_opacity(accent, 0.8)
                              : (dark ? c(255, 255, 255, 8) : c(249, 249, 249, 77))
        if (state === 3)
            return is_checked ? WidgetTheme.with_opacity(accent, 0.9)
                              : (dark ? c(255, 255, 255, 20) : c(249, 249, 249, 128))
        if (state === 4)
            return accent
        return dark ? c(255, 255, 255, 15) : c(255, 255, 255, 179)
    }

    function caption_color_for(state, is_checked, dark) {
        const c = WidgetTheme.rgba
        if (state === 1)
            return is_checked ? (dark ? c(255, 255, 255, 135) : c(255, 255, 255, 255))
                              : (dark ? c(255, 255, 255, 94) : c(0, 0, 0, 94))
        if (state === 2)
            return is_checked ? (dark ? c(0, 0, 0, 128) : c(255, 255, 255, 179))
                              : (dark ? c(255, 255, 255, 201) : c(0, 0, 0, 153))
        return is_checked ? (dark ? c(0, 0, 0, 255) : c(255, 255, 255, 255))
                          : (dark ? c(255, 255, 255, 255) : c(0, 0, 0, 230))
    }

    implicitWidth: Math.max(32, 12 + (caption.visible ? caption.implicitWidth : 0) + 12)
    implicitHeight: Math.max(32, (caption.visible ? caption.implicitHeight : 0) + 10)
    Layout.minimumWidth: 32
    Layout.minimumHeight: 32

    activeFocusOnTab: enabled
    onEnabledChanged: if (!enabled && activeFocus) focus = false

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.checkable: false
    Accessible.checked: checked
    Accessible.focusable: enabled
    // A disabled button does nothing, also for an assistive press.
    Accessible.onPressAction: if (root.enabled) root.clicked()

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            root.clicked()
        } else {
            event.accepted = false
        }
    }

    Rectangle {
        id: face
        anchors.fill: parent
        radius: 4
        color: root.face_color
        Behavior on color { ColorAnimation { duration: DialogLayout.anim_standard } }
    }

    GradientBorder {
        id: outline
        anchors.fill: parent
        radius: 4
        readonly property int look: root.visual_state
        readonly property bool solid: look === 1 || look === 2
        stop1_color: {
            const c = WidgetTheme.rgba, d = WidgetTheme.dark
            if (look === 1 && root.checked) return "transparent"
            if (solid) return d ? c(255, 255, 255, 20) : c(0, 0, 0, 115)
            if (look === 4) return c(255, 255, 255, 20)
            return d ? c(255, 255, 255, 23) : c(0, 0, 0, 15)
        }
        stop1_position: solid ? 0 : look === 4 ? 0.9067 : (WidgetTheme.dark ? 0 : 0.9058)
        stop2_color: {
            const c = WidgetTheme.rgba, d = WidgetTheme.dark
            if (solid) return stop1_color
            if (look === 4) return d ? c(0, 0, 0, 36) : c(0, 0, 0, 102)
            return d ? c(0, 0, 0, 18) : c(0, 0, 0, 41)
        }
        stop2_position: solid ? 1 : (look !== 4 && WidgetTheme.dark) ? 0.0833 : 1.0
    }

    Text {
        id: caption
        visible: root.text !== ""
        x: 12
        y: 5
        width: Math.max(0, root.width - 24)
        height: Math.max(0, root.height - 10)
        text: root.text
        textFormat: Text.PlainText
        font.pixelSize: WidgetTheme.default_font_size * 1.0766
        font.weight: 400
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        color: root.caption_color
        Behavior on color { ColorAnimation { duration: DialogLayout.anim_standard } }
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        enabled: root.enabled
        hoverEnabled: true
        onClicked: {
            root.forceActiveFocus(Qt.MouseFocusReason)
            root.clicked()
        }
    }

    Loader {
        anchors.fill: parent
        active: root.has_focus && root.enabled
        sourceComponent: FocusBorder { radius: 4 }
    }
}
