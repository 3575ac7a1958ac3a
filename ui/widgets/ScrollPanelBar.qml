import QtQuick

// One scroll bar of a ScrollPanel: track, thumb and two arrow buttons.
Item {
    id: bar

    required property Item panel
    property bool vertical: true

    readonly property real track: vertical ? panel.v_track : panel.h_track
    readonly property real maximum: vertical ? panel.max_scroll_y : panel.max_scroll_x
    readonly property real offset: vertical ? panel.viewport_y : panel.viewport_x
    readonly property real thumb: vertical ? panel.v_thumb : panel.h_thumb
    readonly property bool active: area.containsMouse || start_arrow.hovered || end_arrow.hovered
    readonly property alias start_arrow: start_arrow
    readonly property alias end_arrow: end_arrow

    readonly property bool dark: WidgetTheme.dark

    Rectangle {
        anchors.fill: parent
        radius: 7
        clip: true
        color: bar.active ? (bar.dark ? "#2C2C2C" : "#F0F0F0") : "transparent"

        Rectangle {
            id: thumb_rect
            property real thickness: bar.active ? 6 : 2
            Behavior on thickness { NumberAnimation { duration: DialogLayout.anim_standard; easing.type: Easing.Bezier; easing.bezierCurve: DialogLayout.ease_out_curve } }
            readonly property real along: bar.panel.thumb_position(bar.offset, bar.maximum, bar.track, bar.thumb)
            x: bar.vertical ? 10 - thickness : along
            y: bar.vertical ? along : 10 - thickness
            width: bar.vertical ? thickness : bar.thumb
            height: bar.vertical ? bar.thumb : thickness
            radius: thickness / 2
            color: bar.dark ? "#14FFFFFF" : "#73000000"
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        onPressed: (mouse) => bar.panel.begin_drag(bar.vertical, mouse.x, mouse.y)
        onPositionChanged: (mouse) => { if (pressed) bar.panel.drag_to(bar.vertical, mouse.x, mouse.y) }
        onWheel: (wheel) => {
            const d = bar.panel.wheel_delta(wheel)
            wheel.accepted = bar.panel.apply_wheel(bar.vertical, bar.vertical ? d.y : d.x)
        }
    }

    component Arrow: Item {
        id: arrow
        property string direction
        property bool vertical: true
        property bool bar_active: false
        property bool dark: false
        signal activated()
        readonly property bool hovered: touch.containsMouse
        // 1 pressed, 2 hovered, 0 otherwise.
        readonly property int state_number: touch.pressed ? 1 : touch.containsMouse ? 2 : 0
        opacity: bar_active ? 1 : 0
        ArrowIcon {
            id: icon
            direction: arrow.direction
            anchors.centerIn: parent
            width: (arrow.vertical ? 8 : 6) - (arrow.state_number === 1 ? 2 : 0)
            Behavior on width { NumberAnimation { duration: DialogLayout.anim_standard; easing.type: Easing.Bezier; easing.bezierCurve: DialogLayout.ease_out_curve } }
            color: arrow.state_number === 2 ? (arrow.dark ? "#C9FFFFFF" : "#99000000") : (arrow.dark ? "#14FFFFFF" : "#73000000")
            Behavior on color { ColorAnimation { duration: DialogLayout.anim_standard } }
        }
        MouseArea {
            id: touch
            // A slightly larger target than the icon itself.
            anchors.fill: parent
            anchors.margins: -3
            hoverEnabled: true
            onClicked: arrow.activated()
        }
    }

    Arrow {
        id: start_arrow
        direction: bar.vertical ? "up" : "left"
        vertical: bar.vertical
        bar_active: bar.active
        dark: bar.dark
        x: bar.vertical ? 3 : 4
        y: bar.vertical ? 4 : 3
        width: bar.vertical ? 8 : 6
        height: bar.vertical ? 6 : 8
        onActivated: bar.vertical ? bar.panel.scroll_up() : bar.panel.scroll_left()
    }

    Arrow {
        id: end_arrow
        direction: bar.vertical ? "down" : "right"
        vertical: bar.vertical
        bar_active: bar.active
        dark: bar.dark
        x: bar.vertical ? 3 : bar.track - 10
        y: bar.vertical ? bar.track - 10 : 3
        width: bar.vertical ? 8 : 6
        height: bar.vertical ? 6 : 8
        onActivated: bar.vertical ? bar.panel.scroll_down() : bar.panel.scroll_right()
    }
}
