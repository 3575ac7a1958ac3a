import QtQuick
import QtQuick.Controls as QC

// The shell every dialog frame is built on: a popup 420 wide drawn at the
// scale of the item it opens over, never taller than `room_height` less 40,
// with a shadowed rounded panel, a scroll panel filling it and a key handler
// inside that turns Return, Escape and (where asked for) Delete into signals.
// The frame on top puts its rows into `scope_data`, sets the heights and
// places the popup; every length here is in the opening item's logical
// pixels.
// Keyboard: a dialog is modal to the window (the navigation and the pages
// beneath take no clicks, wheel or keys while it is open). It opens with the
// focus on its first control that Tab reaches (its first field, else its
// first button); Tab and Shift+Tab go through its controls in reading order
// and stay inside it. Return confirms and Escape cancels whichever control
// has the focus, since the controls leave those two keys to the dialog.
QC.Popup {
    id: shell

    // Scale of the item the popup opens over, as the window draws it.
    readonly property real ui_scale: WidgetTheme.item_scale(parent)
    // Height the popup has to fit in; 40 of it stays free.
    property real room_height: 0
    // Height the popup asks for before the cap.
    property real wanted_height: body_height
    // Height of the rows inside the scroll panel while `scroll_bars` is set;
    // without it the rows take the panel's own height.
    property real body_height: 0
    // Scroll bars shown when the rows overflow; false: never shown, the rows
    // are clipped instead.
    property bool scroll_bars: false
    property bool panel_dark: WidgetTheme.dark
    property bool panel_clip: false
    property string scroll_name: ""
    // False for a confirmation overlay that answers its buttons only: it
    // takes no focus and no keys (the focus stays where it was).
    property bool takes_keys: true
    // Delete raises `key_delete`; otherwise it goes on to the rows.
    property bool delete_key_enabled: false

    // The rows, children of the key handler.
    property alias scope_data: key_scope.data
    readonly property alias key_scope: key_scope
    readonly property alias scroll_panel: panel_scroll

    // Return or Enter, Escape, and Delete while `delete_key_enabled`.
    signal key_accept()
    signal key_cancel()
    signal key_delete()

    // The first control inside the dialog that Tab reaches, or null.
    function first_control() {
        const next = key_scope.nextItemInFocusChain(true)
        return next && holds(next) ? next : null
    }
    // Whether `item` lies inside the dialog's rows.
    function holds(item) {
        for (let i = item; i; i = i.parent)
            if (i === key_scope) return true
        return false
    }
    // Keyboard focus to the first control, as on opening; without one, to
    // the key handler, so Return and Escape still work.
    function focus_first() {
        if (!takes_keys) return
        const first = first_control()
        if (first) first.forceActiveFocus(Qt.TabFocusReason)
        else key_scope.forceActiveFocus()
    }

    width: 420
    height: Math.max(0, Math.min(wanted_height, room_height - 40))
    scale: ui_scale
    transformOrigin: QC.Popup.TopLeft
    padding: 0
    margins: -1
    modal: true
    // Nothing is drawn over the window beneath; it only takes no input.
    QC.Overlay.modal: Item {}
    focus: takes_keys
    closePolicy: QC.Popup.NoAutoClose
    background: Item {}

    onOpened: focus_first()

    contentItem: Item {
        PanelShadow {
            anchors.fill: panel
            source: panel
        }

        Rectangle {
            id: panel
            anchors.fill: parent
            radius: 8
            border.width: 0
            color: shell.panel_dark ? "#252525" : "#F0ECD9"
            clip: shell.panel_clip

            ScrollPanel {
                id: panel_scroll
                objectName: shell.scroll_name
                anchors.fill: parent
                fit_content_width: true
                h_policy: shell.scroll_bars ? 0 : 1
                v_policy: shell.scroll_bars ? 0 : 1
                viewport_height: shell.scroll_bars ? shell.body_height : height

                FocusScope {
                    id: key_scope
                    width: parent ? parent.width : 0
                    height: panel_scroll.viewport_height
                    focus: shell.takes_keys
                    activeFocusOnTab: false

                    Keys.enabled: shell.takes_keys
                    Keys.onPressed: (event) => {
                        if (event.key === Qt.Key_Escape) {
                            event.accepted = true
                            shell.key_cancel()
                        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                            event.accepted = true
                            shell.key_accept()
                        } else if (event.key === Qt.Key_Delete && shell.delete_key_enabled) {
                            event.accepted = true
                            shell.key_delete()
                        }
                    }
                }
            }
        }
    }
}
