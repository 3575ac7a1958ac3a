import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals
import Vurnal.Widgets

// Push button of the popups: bordered box, caption of size 13, darker while
// hovered (0.06) and pressed (0.2), changes animated over 80 ms. Tab reaches
// it while it is active and Space presses it; Return and Escape go on to the
// popup.
Rectangle {
    id: button

    property string text: ""
    property bool active: true
    readonly property bool hovered: active && touch.containsMouse
    readonly property bool pressed: active && touch.pressed
    readonly property alias caption: caption_text
    signal clicked()

    function press() {
        if (active && enabled) clicked()
    }

    Layout.preferredWidth: 160
    Layout.preferredHeight: 30
    Layout.maximumHeight: 30
    implicitWidth: 160
    implicitHeight: 30
    radius: 4
    border.width: 1
    border.color: ThemeMode.dark ? "#9E9E9E" : "#000000"
    color: pressed ? WidgetTheme.darkened(WidgetTheme.control_background, 0.2)
         : hovered ? WidgetTheme.darkened(WidgetTheme.control_background, 0.06)
         : WidgetTheme.control_background
    Behavior on color { ColorAnimation { duration: 80; easing.type: Easing.Linear } }

    activeFocusOnTab: active && enabled
    onActiveChanged: if (!active && activeFocus) focus = false

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.focusable: active && enabled
    Accessible.onPressAction: button.press()

    Keys.onPressed: (event) => {
        event.accepted = event.key === Qt.Key_Space
        if (event.accepted) button.press()
    }

    Text {
        id: caption_text
        anchors.centerIn: parent
        text: button.text
        textFormat: Text.PlainText
        font.pixelSize: 13
        color: ThemeMode.dark ? "#E8E8E8" : "#000000"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    MouseArea {
        id: touch
        anchors.fill: parent
        enabled: button.active
        hoverEnabled: true
        onClicked: {
            button.forceActiveFocus(Qt.MouseFocusReason)
            button.clicked()
        }
    }

    Loader {
        anchors.fill: parent
        active: button.activeFocus && button.active
        sourceComponent: FocusBorder { radius: 4 }
    }
}
