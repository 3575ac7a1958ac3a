import QtQuick
// The module import brings in the C++ text helper (TextTools).
import Vurnal.Widgets

// The 300 x 30 box under a page's table that names the chosen workers; a
// click, or Space, Return or Enter while it has the keyboard focus, asks for
// the worker selection. Red while nobody is chosen; faded and deaf while
// disabled. The page binds `dark` to the colour scheme it follows,
// `idle_fill` to its control background and the texts of the caption.
Item {
    id: button

    property bool dark: WidgetTheme.dark
    property color idle_fill: WidgetTheme.control_background
    // How much hovering darkens the fill; pressing darkens it by 0.2.
    property real hover_darkening: 0.08
    property int worker_count: 0
    // The one chosen worker's name, shown while exactly one is chosen.
    property string single_name: ""
    // "<prefix> <count> <suffix>" names two or more workers, or none.
    property string count_prefix: ""
    property string count_suffix: ""
    readonly property string summary: (worker_count === 1
                                       ? TextTools.shorten_text(single_name)
                                       : count_prefix + " " + Math.max(0, worker_count) + " " + count_suffix) + " \u25BC"
    readonly property bool has_focus: activeFocus
    readonly property bool pressed: enabled && touch.pressed
    readonly property bool hovered: enabled && touch.containsMouse
    readonly property color base_fill: worker_count === 0
        ? (dark ? WidgetTheme.rgba(110, 43, 34, 255) : WidgetTheme.rgba(241, 185, 176, 255))
        : idle_fill
    readonly property color shown_fill: pressed ? WidgetTheme.darkened(base_fill, 0.2)
                                      : hovered ? WidgetTheme.darkened(base_fill, hover_darkening)
                                      : base_fill
    readonly property color border_color: worker_count === 0
        ? (dark ? WidgetTheme.rgba(181, 72, 58, 255) : WidgetTheme.rgba(192, 57, 43, 255))
        : (dark ? WidgetTheme.rgba(158, 158, 158, 255) : "#000000")
    readonly property alias frame: frame
    readonly property alias caption: caption
    readonly property alias focus_frame: focus_frame

    signal clicked()

    width: 300
    height: 30
    opacity: enabled ? 1.0 : 0.5

    activeFocusOnTab: enabled
    onEnabledChanged: if (!enabled && activeFocus) focus = false

    Accessible.role: Accessible.Button
    Accessible.name: summary
    Accessible.focusable: enabled
    // A disabled button does nothing, also for an assistive press.
    Accessible.onPressAction: if (button.enabled) button.clicked()

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            button.clicked()
        } else {
            event.accepted = false
        }
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 4
        border.width: 1
        border.color: button.border_color
        color: button.shown_fill
        Behavior on color { ColorAnimation { duration: 80; easing.type: Easing.Linear } }
    }

    Text {
        id: caption
        width: Math.ceil(implicitWidth)
        height: Math.ceil(implicitHeight)
        x: (button.width - width) / 2
        y: (button.height - height) / 2
        text: button.summary
        textFormat: Text.PlainText
        font.pixelSize: 13
        verticalAlignment: Text.AlignVCenter
        color: button.dark ? WidgetTheme.rgba(232, 232, 232, 255) : "#000000"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        enabled: button.enabled
        hoverEnabled: true
        onClicked: {
            button.forceActiveFocus(Qt.MouseFocusReason)
            button.clicked()
        }
    }

    Loader {
        id: focus_frame
        anchors.fill: parent
        active: button.has_focus && button.enabled
        sourceComponent: FocusBorder { radius: 4 }
    }
}
