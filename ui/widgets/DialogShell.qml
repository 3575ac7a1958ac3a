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
// first button), or on the key handler itself where `opens_on_key_scope`
// asks for it; Tab and Shift+Tab go through its controls in reading order
// and stay inside it. Return confirms; Escape cancels, or confirms where
// `escape_confirms` is set. Both reach the dialog from every control that
// leaves them alone (a check box takes Return for itself). While the dialog
// is open the keyboard stays in it: a control beneath that takes the focus
// back (a choice list closing after it opened this dialog) loses it to the
// dialog again. On closing, the focus goes back to the control that held it
// when the dialog took it, unless a dialog above holds it by then.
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
    // Escape raises `key_accept` in place of `key_cancel`.
    property bool escape_confirms: false
    // Opening puts the focus on the key handler, not on the first control.
    property bool opens_on_key_scope: false
    // The control that held the keyboard focus before the dialog took it;
    // it gets the focus back when the dialog closes.
    property Item opener: null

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
        note_opener()
        const first = opens_on_key_scope ? null : first_control()
        if (first) first.forceActiveFocus(Qt.TabFocusReason)
        else key_scope.forceActiveFocus()
    }

    // ---- where the keyboard focus comes from and goes back to ----

    // The item that stands for the popup in the window, and the window's
    // popup layer it goes into while shown.
    readonly property Item popup_item: contentItem ? contentItem.parent : null
    readonly property var host_window: parent ? parent.Window.window : null
    property Item overlay_item: null

    function focus_item() {
        return host_window ? host_window.activeFocusItem : null
    }
    // The popup layer an item lies in: its place among the window's popups
    // in drawing order (the topmost last), or -1 for the window's content.
    function layer_of(item) {
        if (!overlay_item) return -1
        for (let i = item; i; i = i.parent) {
            if (i.parent === overlay_item) {
                const kids = overlay_item.children
                for (let k = 0; k < kids.length; ++k) if (kids[k] === i) return k
                return -1
            }
        }
        return -1
    }
    function in_popup(item) {
        for (let i = item; i; i = i.parent)
            if (i === popup_item) return true
        return false
    }
    // The focus lies beneath this dialog: nowhere, in the window's content
    // or in a popup drawn under it.
    function focus_beneath(item) {
        if (!item || item === overlay_item) return true
        if (in_popup(item)) return false
        return layer_of(item) < layer_of(popup_item)
    }
    function note_opener() {
        if (popup_item && popup_item.parent) overlay_item = popup_item.parent
        const item = focus_item()
        if (item && item !== overlay_item && !in_popup(item) && focus_beneath(item)) opener = item
    }
    // A control beneath the dialog took the keyboard. A window that lost it
    // to another program leaves no control with it, and does not count.
    function focus_lost_beneath() {
        const item = focus_item()
        return !!item && !!host_window && host_window.active && item !== host_window.contentItem
               && focus_beneath(item)
    }
    // The keyboard back into the open dialog when something beneath took it.
    function reclaim_focus() {
        if (opened && takes_keys && focus_lost_beneath()) focus_first()
    }
    // The opener, or where it is gone (it lay in a dialog closed meanwhile)
    // that dialog's opener, and so on; null when none can take the focus.
    function live_opener() {
        let item = opener
        for (let depth = 0; item && depth < 16; ++depth) {
            if (item.visible && item.enabled) return item
            let owner = null
            for (let i = item; i && !owner; i = i.parent)
                if (i.dialog_shell !== undefined) owner = i.dialog_shell
            item = owner && owner !== shell && !owner.visible ? owner.opener : null
        }
        return null
    }
    function give_focus_back() {
        const back = live_opener()
        if (!takes_keys || !back) return
        const item = focus_item()
        // A dialog opened over this one meanwhile keeps the keyboard.
        if (item && item !== back && layer_of(item) > layer_of(back)) return
        back.forceActiveFocus(Qt.OtherFocusReason)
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

    onAboutToShow: note_opener()
    onOpened: focus_first()
    onClosed: give_focus_back()

    Connections {
        target: shell.host_window
        enabled: shell.opened && shell.takes_keys
        function onActiveFocusItemChanged() {
            if (shell.focus_lost_beneath()) Qt.callLater(shell.reclaim_focus)
        }
    }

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
                    // Lets a dialog opened from this one find its way back.
                    readonly property var dialog_shell: shell
                    width: parent ? parent.width : 0
                    height: panel_scroll.viewport_height
                    focus: shell.takes_keys
                    activeFocusOnTab: false

                    Keys.enabled: shell.takes_keys
                    Keys.onPressed: (event) => {
                        if (event.key === Qt.Key_Escape) {
                            event.accepted = true
                            if (shell.escape_confirms) shell.key_accept()
                            else shell.key_cancel()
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
