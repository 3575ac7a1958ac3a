import QtQuick

// One entry of the side navigation bar: a section icon and its caption.
Rectangle {
    id: root

    property string text: ""
    // Component drawing the icon; it gets a `color` property set to the foreground colour.
    property Component icon: null
    property bool selected: false
    property bool needs_attention: false
    property bool alert: false
    property real content_indent: 6

    readonly property bool hovered: touch.containsMouse
    readonly property bool pressed: touch.pressed
    readonly property bool accent_look: selected && !alert
    readonly property color foreground: accent_look ? WidgetTheme.text_on_accent : WidgetTheme.foreground
    readonly property color base_color: (needs_attention || alert) ? (WidgetTheme.dark ? "#6E2B22" : "#F1B9B0")
                                                                   : WidgetTheme.control_background
    readonly property real left_padding: Math.max(content_indent, 6)
    readonly property alias caption_item: caption
    readonly property alias icon_item: icon_loader

    signal clicked()

    radius: 4
    border.width: 0
    color: accent_look ? WidgetTheme.accent
         : pressed ? WidgetTheme.darkened(base_color, 0.1)
         : hovered ? WidgetTheme.darkened(base_color, 0.03)
         : base_color

    implicitWidth: left_padding + 30 + 6 + caption.implicitWidth + 6
    implicitHeight: 44

    MouseArea {
        id: touch
        x: 0
        y: 0
        width: root.width
        height: root.height
        hoverEnabled: true
        onClicked: root.clicked()
    }

    Loader {
        id: icon_loader
        x: root.left_padding
        y: 2
        width: 30
        height: 40
        sourceComponent: root.icon
        Accessible.role: Accessible.Graphic
        Accessible.name: root.text
        onLoaded: item.color = Qt.binding(() => root.foreground)
    }

    Text {
        id: caption
        x: root.left_padding + 30 + 6
        y: 2
        width: Math.max(0, Math.min(implicitWidth, root.width - x - 6))
        height: root.height - 4
        text: root.text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: WidgetTheme.default_font_size
        color: root.foreground
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
}
