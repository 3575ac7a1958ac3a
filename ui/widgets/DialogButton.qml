import QtQuick

// Push button of a dialog's button row: 30 high, label centred at its natural
// size (a label wider than the button overhangs both edges). `danger` gives
// the red look of a destructive confirm button. Tab reaches it and Space
// presses it; Return and Escape go on to the dialog.
Item {
    id: root

    property string text: ""
    property bool danger: false
    // Scheme of the border and the label, and of the plain button's face.
    property bool dark: WidgetTheme.dark
    property bool dark_background: dark
    // Label colour; a destructive button's label is orange unless its dialog sets another.
    property color label_color: danger ? WidgetTheme.rgba(255, 87, 34, 255)
                                       : (dark ? WidgetTheme.rgba(232, 232, 232, 255) : "#000000")
    readonly property bool pressed: touch.pressed
    readonly property bool hovered: touch.containsMouse
    readonly property alias label_item: label
    readonly property alias touch_area: touch

    readonly property color base_color: danger
        ? (dark ? WidgetTheme.rgba(110, 43, 34, 255) : WidgetTheme.rgba(241, 185, 176, 255))
        : (dark_background ? WidgetTheme.rgba(255, 255, 255, 15) : WidgetTheme.rgba(255, 255, 255, 179))
    readonly property color face_color: pressed ? darkened(base_color, 0.2)
                                      : hovered ? darkened(base_color, danger ? 0.08 : 0.06)
                                      : base_color

    signal clicked()

    // Every channel divided by 1 + f, a half rounding down; alpha kept.
    function darkened(c, f) {
        const ch = (v) => Math.ceil(v * 255 / (1 + f) - 0.5) / 255
        return Qt.rgba(ch(c.r), ch(c.g), ch(c.b), c.a)
    }

    implicitHeight: 30
    height: 30

    activeFocusOnTab: enabled
    onEnabledChanged: if (!enabled && activeFocus) focus = false

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.focusable: enabled
    Accessible.onPressAction: if (root.enabled) root.clicked()

    Keys.onPressed: (event) => {
        event.accepted = event.key === Qt.Key_Space
        if (event.accepted) root.clicked()
    }

    Rectangle {
        id: face
        anchors.fill: parent
        radius: 4
        border.width: 1
        border.color: root.danger ? (root.dark ? WidgetTheme.rgba(181, 72, 58, 255) : WidgetTheme.rgba(192, 57, 43, 255))
                                  : (root.dark ? WidgetTheme.rgba(158, 158, 158, 255) : "#000000")
        color: root.face_color
        Behavior on color { ColorAnimation { duration: DialogLayout.anim_fast } }

        MouseArea {
            id: touch
            anchors.fill: parent
            hoverEnabled: true
            onClicked: {
                root.forceActiveFocus(Qt.MouseFocusReason)
                root.clicked()
            }
        }

        Text {
            id: label
            width: implicitWidth
            height: implicitHeight
            x: (root.width - width) * 0.5
            y: (30 - height) * 0.5
            text: root.text
            textFormat: Text.PlainText
            font.pixelSize: 13
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: root.label_color
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    Loader {
        anchors.fill: parent
        active: root.activeFocus && root.enabled
        sourceComponent: FocusBorder { radius: 4 }
    }
}
