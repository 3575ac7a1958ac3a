import QtQuick
import Qt5Compat.GraphicalEffects

// The soft shadow under a dialog's panel. Place it before the panel, filling
// it. The blurred shadow needs shaders; Qt's software scene graph, used where
// OpenGL would run on the processor, has none, so there a few translucent
// rounded frames stand in for the blur.
Item {
    id: shadow
    required property Item source
    property real radius: 8
    property color color: "#55000000"
    readonly property bool software: GraphicsInfo.api === GraphicsInfo.Software

    Loader {
        anchors.fill: parent
        active: !shadow.software
        sourceComponent: DropShadow {
            source: shadow.source
            horizontalOffset: 0
            verticalOffset: 4
            radius: 16
            samples: 33
            color: shadow.color
        }
    }

    Repeater {
        model: shadow.software ? 4 : 0
        Rectangle {
            required property int index
            x: -(index + 1) * 2
            y: 4 - (index + 1) * 2
            width: shadow.width + (index + 1) * 4
            height: shadow.height + (index + 1) * 4
            radius: shadow.radius + (index + 1) * 2
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b, shadow.color.a * (4 - index) / 10)
        }
    }
}
