import QtQuick
import Vurnal
import QtQuick.Controls as QC
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Vurnal.Globals
import Vurnal.Widgets

// Dialog frame shared by the application popups: shadow, rounded panel and a
// content column inset 14 on every side with 10 between its cells.
QC.Popup {
    id: popup

    required property var window
    // Name of the window property that holds this popup's id.
    property string id_name: ""
    // When above 0 the height is min(window height - 40, fixed_height),
    // otherwise the content's preferred height, capped the same way.
    property real fixed_height: 0
    // Puts the content in a panel with scroll bars, shown when it overflows.
    property bool scrollable: false
    readonly property alias scroll_panel: scroll
    readonly property real preferred_height: column.implicitHeight + 28
    readonly property real host_height: parent ? parent.height : 0
    readonly property bool dark: ThemeMode.dark
    readonly property alias column: column
    default property alias content: column.data

    // Closes this popup through its id.
    function close_popup() {
        if (window && id_name !== "") window.popup_host.close_kind(id_name)
    }
    // Gives the keyboard focus to the popup's key handler itself, away from
    // a control inside that had it.
    function take_focus() {
        keys.forceActiveFocus()
        for (let i = 0; i < 8; ++i) {
            const inner = keys.Window.activeFocusItem
            if (!inner || inner === keys) break
            inner.focus = false
        }
    }
    signal key_accept()
    signal key_cancel()

    // Drawn at the scale of the window's content, like the page under it;
    // every length here is in the content's logical pixels.
    scale: WidgetTheme.item_scale(parent)
    transformOrigin: QC.Popup.TopLeft
    width: 420
    height: Math.max(0, fixed_height > 0 ? Math.min(host_height - 40, fixed_height)
                                         : Math.min(preferred_height, host_height - 40))
    padding: 0
    modal: false
    focus: true
    closePolicy: QC.Popup.NoAutoClose
    background: Item {}

    contentItem: Item {
        id: frame

        DropShadow {
            anchors.fill: panel
            source: panel
            horizontalOffset: 0
            verticalOffset: 4
            radius: 16
            samples: 33
            color: "#55000000"
        }

        Rectangle {
            id: panel
            anchors.fill: parent
            radius: 8
            border.width: 0
            color: popup.dark ? "#252525" : "#F0ECD9"
            clip: true

            // Scroll bars only for popups that ask for them; the others keep
            // the panel's plain clip.
            ScrollPanel {
                id: scroll
                objectName: "popup_scroll"
                anchors.fill: parent
                fit_content_width: true
                h_policy: popup.scrollable ? 0 : 1
                v_policy: popup.scrollable ? 0 : 1
                viewport_height: popup.scrollable ? popup.preferred_height : height

                FocusScope {
                    id: keys
                    width: parent ? parent.width : 0
                    height: scroll.viewport_height
                    focus: true
                    Keys.onPressed: (event) => {
                        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                            event.accepted = true
                            popup.key_accept()
                        } else if (event.key === Qt.Key_Escape) {
                            event.accepted = true
                            popup.key_cancel()
                        }
                    }

                    ColumnLayout {
                        id: column
                        x: 14
                        y: 14
                        width: keys.width - 28
                        height: popup.scrollable ? implicitHeight : Math.max(0, popup.height - 28)
                        spacing: 10
                    }
                }
            }
        }
    }
}
