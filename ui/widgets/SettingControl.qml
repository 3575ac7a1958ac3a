import QtQuick

// One tab of a horizontal tab bar: a caption on a tile with rounded top
// corners. The current tab is raised with a bold caption; an idle tab shows a
// baseline and, unless it is the last tab or stands just left of the current
// one, a separator on its right edge; hovering or pressing tints the tile and
// drops both; the keyboard-focused tab shows a ring.
//
// The host links `current_index` and `focused_index` of all its tabs to one
// state of its own. A click (or the accessible press) writes `tab_index` into
// `current_index`; a host that binds `current_index` reads the write back in
// `onCurrent_indexChanged` (SettingControlBar does).
Item {
    id: tab

    property string title: ""
    property int tab_index: 0
    property int tab_count: 0
    property int current_index: 0
    property int focused_index: 0

    readonly property bool is_current: tab_index === current_index
    readonly property bool has_focus: focused_index === tab_index
    readonly property bool separator_hidden: tab_index === tab_count - 1 || tab_index + 1 === current_index
    readonly property bool hovered: enabled && touch.containsMouse
    readonly property bool pressed: enabled && touch.pressed

    // Which of the three conditional parts exist.
    readonly property bool separator_shown: !is_current && !separator_hidden && !hovered && !pressed
    readonly property bool baseline_shown: !is_current && !hovered && !pressed
    readonly property bool focus_ring_shown: has_focus && enabled

    readonly property alias tile: tile
    readonly property alias caption: caption
    readonly property alias separator_part: separator_loader
    readonly property alias baseline_part: baseline_loader
    readonly property alias focus_ring_part: ring_loader

    readonly property color tile_color: {
        const c = WidgetTheme.rgba, d = WidgetTheme.dark
        if (pressed || is_current) return d ? c(58, 58, 58, 115) : c(255, 255, 255, 179)
        if (hovered) return d ? c(255, 255, 255, 15) : c(0, 0, 0, 10)
        return "transparent"
    }
    readonly property color caption_color: {
        const c = WidgetTheme.rgba, d = WidgetTheme.dark
        if (is_current) return d ? c(255, 255, 255, 255) : c(0, 0, 0, 230)
        return d ? c(255, 255, 255, 201) : c(0, 0, 0, 153)
    }
    readonly property color line_color: WidgetTheme.dark ? WidgetTheme.rgba(255, 255, 255, 20)
                                                         : WidgetTheme.rgba(0, 0, 0, 20)

    function select() {
        // Writing the same index would only cut this tab off the host's link.
        if (enabled && current_index !== tab_index) current_index = tab_index
    }

    implicitWidth: Math.max(32, Math.ceil(caption.implicitWidth) + 24)
    implicitHeight: Math.max(32, Math.ceil(caption.implicitHeight))

    Accessible.role: Accessible.PageTab
    Accessible.name: title
    Accessible.selectable: true
    Accessible.selected: is_current
    Accessible.onPressAction: tab.select()

    Item {
        id: clip_area
        anchors.fill: parent
        clip: true

        // Reaches 7 below the tab, so only its top corners show rounded.
        Rectangle {
            id: tile
            x: 0
            y: 1
            width: tab.width
            height: tab.height + 7
            radius: 7
            color: tab.tile_color
            border.width: tab.is_current ? 1 : 0
            border.color: WidgetTheme.dark ? WidgetTheme.rgba(0, 0, 0, 26) : WidgetTheme.rgba(0, 0, 0, 15)
        }
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        enabled: tab.enabled
        hoverEnabled: true
        onClicked: tab.select()
    }

    Text {
        id: caption
        x: 12
        y: 0
        width: Math.max(0, tab.width - 24)
        height: tab.height
        text: tab.title
        textFormat: Text.PlainText
        wrapMode: Text.NoWrap
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: WidgetTheme.default_font_size * 1.0766
        font.weight: tab.is_current ? 600 : 400
        color: tab.caption_color
    }

    Loader {
        id: separator_loader
        active: tab.separator_shown
        x: tab.width - 2
        y: (tab.height - 16) / 2
        width: 2
        height: 16
        sourceComponent: Rectangle { color: tab.line_color }
    }

    Loader {
        id: baseline_loader
        active: tab.baseline_shown
        x: 0
        y: tab.height - 1
        width: tab.width
        height: 1
        sourceComponent: Rectangle { color: tab.line_color }
    }

    Loader {
        id: ring_loader
        active: tab.focus_ring_shown
        anchors.fill: parent
        sourceComponent: Item {
            Rectangle {
                anchors.fill: parent
                radius: 7
                color: "transparent"
                border.width: 2
                border.color: WidgetTheme.dark ? "#FFFFFF" : WidgetTheme.rgba(0, 0, 0, 230)
            }
            Rectangle {
                x: 2
                y: 2
                width: Math.max(0, parent.width - 4)
                height: Math.max(0, parent.height - 4)
                radius: 5
                color: "transparent"
                border.width: 1
                border.color: WidgetTheme.dark ? WidgetTheme.rgba(0, 0, 0, 179) : "#FFFFFF"
            }
        }
    }
}
