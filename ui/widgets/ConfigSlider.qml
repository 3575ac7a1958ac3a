import QtQuick

// Horizontal slider of the recorder configuration: a 4-pixel track, its
// filled part up to the thumb and a round 20-pixel thumb with a dot.
// A drag sets the value to the value at the press plus the pointer's travel
// times (maximum − minimum) over the usable track (the width less the
// thumb); the arrow keys and the accessible increase and decrease actions
// move it by `step`. Each move is clamped to minimum..maximum and, when it
// differs from the value by 0.000001 or more, `value` takes it and
// `changed` is raised with it. Nothing is snapped to `step`: the host does
// that. A host that binds `value` restores its binding after a change;
// writing `value` raises nothing.
Item {
    id: slider

    property real minimum: 0
    property real maximum: 100
    property real step: 1
    property real value: 0
    // Name given to assistive tools.
    property string accessible_name: ""

    readonly property real track_length: Math.max(0, width - 20)
    readonly property real fraction: maximum > minimum
                                     ? Math.max(0, Math.min(1, (value - minimum) / (maximum - minimum))) : 0
    readonly property real thumb_x: fraction * track_length
    readonly property real track_y: (height - 4) / 2
    readonly property real thumb_y: (height - 20) / 2
    readonly property bool hovered: enabled && touch.containsMouse
    readonly property bool pressed: enabled && touch.pressed
    // Diameter of the thumb's dot.
    readonly property real dot: pressed ? 8 : hovered ? 12 : 10
    readonly property alias touch_area: touch
    readonly property alias access: access
    readonly property alias thumb: thumb

    signal changed(real value)

    // The clamped value `v`, taken when it differs.
    function move_to(v) {
        if (!enabled || isNaN(v)) return
        const c = Math.max(minimum, Math.min(maximum, v))
        if (Math.abs(c - value) < 0.000001) return
        value = c
        changed(c)
    }
    function step_by(steps) {
        move_to(value + steps * step)
    }
    // The set-value request of assistive tools: a number in text.
    function set_value_text(text) {
        const v = Number(String(text).trim())
        if (String(text).trim() === "" || isNaN(v)) return
        move_to(v)
    }

    implicitWidth: 120
    implicitHeight: 20
    activeFocusOnTab: enabled
    onEnabledChanged: if (!enabled && activeFocus) focus = false

    Keys.onPressed: (event) => {
        switch (event.key) {
        case Qt.Key_Left:
        case Qt.Key_Down: slider.step_by(-1); break
        case Qt.Key_Right:
        case Qt.Key_Up: slider.step_by(1); break
        default: event.accepted = false; return
        }
        event.accepted = true
    }

    Rectangle {
        id: track
        objectName: "track"
        x: 10
        y: slider.track_y
        width: slider.track_length
        height: 4
        radius: 2
        color: WidgetTheme.dark ? WidgetTheme.rgba(255, 255, 255, 139) : WidgetTheme.rgba(0, 0, 0, 114)
    }
    Rectangle {
        id: fill
        objectName: "fill"
        x: 10
        y: slider.track_y
        width: slider.thumb_x
        height: 4
        radius: 2
        color: slider.enabled ? WidgetTheme.accent
                              : (WidgetTheme.dark ? WidgetTheme.rgba(255, 255, 255, 94) : WidgetTheme.rgba(0, 0, 0, 94))
    }
    Item {
        id: thumb
        objectName: "thumb"
        x: slider.thumb_x
        y: slider.thumb_y
        width: 20
        height: 20

        Rectangle {
            x: -0.5
            y: -0.5
            width: 21
            height: 21
            radius: 10.5
            color: WidgetTheme.dark ? "#454545" : "#FFFFFF"
            border.width: 1
            border.color: WidgetTheme.dark ? WidgetTheme.rgba(255, 255, 255, 23) : WidgetTheme.rgba(0, 0, 0, 41)
        }
        Rectangle {
            x: (20 - width) / 2
            y: (20 - height) / 2
            width: slider.dot
            height: slider.dot
            radius: slider.dot / 2
            color: fill.color
            Behavior on width { NumberAnimation { duration: DialogLayout.anim_fast } }
            Behavior on height { NumberAnimation { duration: DialogLayout.anim_fast } }
        }
    }

    // The touch area and the element assistive tools see.
    Item {
        id: container
        anchors.fill: parent

        MouseArea {
            id: touch
            anchors.fill: parent
            enabled: slider.enabled
            hoverEnabled: true
            preventStealing: true
            property real press_value: 0
            property real press_x: 0
            onPressed: (mouse) => {
                slider.forceActiveFocus(Qt.MouseFocusReason)
                press_value = slider.value
                press_x = mouse.x
            }
            onPositionChanged: (mouse) => {
                if (!pressed || !(slider.track_length > 0)) return
                const travel = mouse.x - press_x
                slider.move_to(press_value + travel * (slider.maximum - slider.minimum) / slider.track_length)
            }
        }

        // Value, range and step as assistive tools read them; a value they
        // write is a set-value request, and the shown value comes back.
        Item {
            id: access
            objectName: "slider_access"
            anchors.fill: parent
            property real value: slider.value
            readonly property real minimumValue: slider.minimum
            readonly property real maximumValue: slider.maximum
            readonly property real stepSize: slider.step
            onValueChanged: {
                if (value === slider.value) return
                const asked = value
                value = Qt.binding(() => slider.value)
                slider.set_value_text(String(asked))
            }
            Accessible.role: Accessible.Slider
            Accessible.name: slider.accessible_name
            Accessible.focusable: slider.enabled
            Accessible.onIncreaseAction: slider.step_by(1)
            Accessible.onDecreaseAction: slider.step_by(-1)
        }
    }
}
