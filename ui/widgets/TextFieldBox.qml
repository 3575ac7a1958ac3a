import QtQuick
import QtQuick.Layouts

// Single-line text field: framed editing area, clear button and, in password mode, the reveal toggle.
// Focusing the field focuses its text input.
FocusScope {
    id: root

    property string text: ""
    property string placeholder_text: ""
    property bool read_only: false
    // 0 text, 1 password, 2 number
    property int input_type: 0
    property bool password_revealed: false
    // Stretch factor the holding layout may read; the field itself does not use it.
    property real horizontal_stretch: 1.0
    readonly property bool has_focus: edit.has_focus
    // 1 disabled, 2 focused, 0 normal.
    readonly property int visual_state: !enabled ? 1 : has_focus ? 2 : 0
    readonly property bool clear_shown: text !== "" && input_type !== 1 && enabled && !read_only && has_focus
    readonly property bool reveal_shown: input_type === 1 && text !== "" && has_focus
    readonly property alias edit_area: edit
    readonly property alias clear_button: clear_loader
    readonly property alias reveal_button: reveal_loader

    readonly property color text_color: {
        const c = WidgetTheme.rgba, d = WidgetTheme.dark
        return visual_state === 1 ? (d ? c(255, 255, 255, 94) : c(0, 0, 0, 94))
                                  : (d ? c(255, 255, 255, 255) : c(0, 0, 0, 230))
    }

    signal edited(string text)
    signal accepted(string text)
    signal key_pressed(var event)
    signal key_released(var event)

    // Sets the text as assistive tools do, and reports it as edited.
    function set_value(value) {
        text = value
        edited(value)
    }
    function focus_input() {
        edit.focus_input()
    }
    function clear() {
        text = ""
        edited("")
        edit.focus_input()
    }

    onHas_focusChanged: if (!has_focus) password_revealed = false

    implicitWidth: Math.max(160, 24 + edit.implicitWidth + (clear_shown ? 16 : 0) + (reveal_shown ? 24 : 0))
    implicitHeight: Math.max(32, edit.implicitHeight)
    Layout.minimumWidth: 160
    Layout.minimumHeight: 32
    Layout.maximumHeight: implicitHeight

    // Tab reaches an editable field (a read-only one only shows a value).
    activeFocusOnTab: enabled && !read_only

    Accessible.role: Accessible.EditableText
    Accessible.name: placeholder_text
    Accessible.description: placeholder_text
    Accessible.editable: !read_only
    Accessible.readOnly: read_only
    Accessible.passwordEdit: input_type === 1 && !password_revealed
    Accessible.focusable: enabled

    Rectangle {
        id: background
        anchors.fill: parent
        radius: 4
        color: {
            const c = WidgetTheme.rgba, d = WidgetTheme.dark
            switch (root.visual_state) {
            case 1: return d ? c(255, 255, 255, 10) : c(249, 249, 249, 77)
            case 2: return d ? c(30, 30, 30, 179) : c(255, 255, 255, 255)
            default: return d ? c(255, 255, 255, 15) : c(255, 255, 255, 179)
            }
        }
    }

    // Faint outline with a stronger bottom edge.
    GradientBorder {
        anchors.fill: parent
        radius: 4
        stop1_color: WidgetTheme.dark ? WidgetTheme.rgba(255, 255, 255, 20) : WidgetTheme.rgba(0, 0, 0, 15)
        stop1_position: root.height > 0 ? (root.height - 1) / root.height : 0.9998
        stop2_color: WidgetTheme.dark ? WidgetTheme.rgba(255, 255, 255, 138) : WidgetTheme.rgba(0, 0, 0, 115)
        stop2_position: 1.0
    }

    LineEditBase {
        id: edit
        focus: true
        x: 12
        y: 0
        height: root.height
        width: Math.max(1, root.width - 24 - (root.clear_shown ? 16 : 0) - (root.reveal_shown ? 24 : 0))
        enabled: root.enabled
        text: root.text
        placeholder_text: root.placeholder_text
        read_only: root.read_only
        input_type: root.input_type
        password_revealed: root.password_revealed
        font_size: WidgetTheme.default_font_size * 1.0766
        font_weight: 400
        scroll_margin: 24
        text_color: root.text_color
        placeholder_color: {
            const c = WidgetTheme.rgba, d = WidgetTheme.dark
            return root.visual_state === 1 ? (d ? c(255, 255, 255, 94) : c(0, 0, 0, 94))
                                           : (d ? c(255, 255, 255, 201) : c(0, 0, 0, 153))
        }
        selected_text_color: {
            const c = WidgetTheme.rgba, d = WidgetTheme.dark
            return root.visual_state === 1 ? (d ? c(255, 255, 255, 135) : c(255, 255, 255, 255))
                                           : (d ? c(0, 0, 0, 255) : c(255, 255, 255, 255))
        }
        onEdited: (value) => {
            root.text = value
            root.edited(value)
        }
        onAccepted: (value) => root.accepted(value)
        onKey_pressed: (event) => root.key_pressed(event)
        onKey_released: (event) => root.key_released(event)
    }

    Loader {
        id: clear_loader
        active: root.clear_shown
        x: edit.x + edit.width
        y: 0
        width: 16
        height: root.height
        sourceComponent: Item {
            ClearIcon {
                anchors.fill: parent
                color: root.text_color
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.clear()
            }
        }
    }

    Loader {
        id: reveal_loader
        active: root.reveal_shown
        x: root.width - 12 - 24
        y: 0
        width: 24
        height: root.height
        sourceComponent: PasswordField {
            revealed: root.password_revealed
            color: root.text_color
            onRevealedChanged: root.password_revealed = revealed
        }
    }

    Rectangle {
        id: focus_line
        x: 4
        y: root.height - 2
        width: Math.max(0, root.width - 8)
        height: 2
        radius: 1
        color: root.visual_state === 2 ? WidgetTheme.accent : "transparent"
    }
}
