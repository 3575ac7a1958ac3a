pragma ComponentBehavior: Bound
import QtQuick

// The worker multi-selection dialog of the events and reports pages: a
// select-all box and a scrolling list with one check box per worker. The
// marks show the host's `flags` (1 = chosen). A click on a row flips that
// flag at once and reports the new count through `selection_changed`; the
// select-all box asks the host through `select_all_toggled`. "Anuluj" and
// Escape put back the flags the dialog found (while the same workers are
// listed), so that the pages keep naming the workers their tables show;
// "Wybierz" is the frame's confirm.
// Keys: the dialog opens with the focus on its own key handler, so Return
// chooses at once; Return on a focused check box toggles that box, anywhere
// else it chooses. Escape cancels, with or without an "Anuluj" button.
DialogFrame {
    id: dialog

    // The listed names (a model with `count` and a "display" role) and the
    // flags beside them (a model with `get(row)`).
    property var names: null
    property var flags: null
    property int selected_count: 0
    property string select_all_text: ""

    // Raised whenever the flags model reports a change: the marks follow it.
    property int flags_revision: 0
    readonly property int worker_count: names ? names.count : 0
    readonly property bool all_selected: worker_count > 0 && selected_count === worker_count
    // The rows stand in from the list's edges by the room their focus frame
    // takes, so the list's clip never cuts it.
    readonly property real rows_inset: select_all_box.focus_margin
    readonly property real rows_height: rows_column.implicitHeight + 2 * rows_inset
    readonly property real list_height: Math.max(0, Math.min(rows_height, main_window_height - 220))
    readonly property color line_color: dark ? WidgetTheme.rgba(41, 40, 40, 255) : WidgetTheme.rgba(124, 123, 113, 255)

    readonly property alias select_all_box: select_all_box
    readonly property alias list: list
    readonly property alias rows: rows_repeater

    // The selection as the dialog found it.
    property var opening_names: []
    property var opening_flags: []
    property int opening_count: 0

    // The user changed the flags (a row, or Cancel putting them back); `count`
    // is the number of flags at 1.
    signal selection_changed(int count)
    // The user clicked the select-all box: true selects every worker, false
    // clears them (all of them were selected).
    signal select_all_toggled(bool select)

    function flag_at(index, revision) {
        return flags ? flags.get(index) : 0
    }
    function values_of(list_model) {
        const out = []
        if (list_model)
            for (let i = 0; i < list_model.count; ++i) out.push(list_model.get(i))
        return out
    }
    function same(a, b) {
        if (a.length !== b.length) return false
        for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false
        return true
    }
    // The count follows the flags themselves, so it never drifts from them.
    function count_of_flags() {
        let n = 0
        for (let i = 0; flags && i < flags.count; ++i) if (flags.get(i) === 1) ++n
        return n
    }
    function toggle(index) {
        flags.set(index, flags.get(index) === 1 ? 0 : 1)
        selection_changed(count_of_flags())
    }
    function restore() {
        if (!same(values_of(names), opening_names)) return
        if (same(values_of(flags), opening_flags) && selected_count === opening_count) return
        flags.replace(opening_flags)
        selection_changed(opening_count)
    }

    onCancel: {
        restore()
        close()
    }
    Component.onCompleted: {
        opening_names = values_of(names)
        opening_flags = values_of(flags)
        opening_count = selected_count
    }

    button_spacer: false
    opens_on_key_scope: true
    escape_confirms: false

    Connections {
        target: dialog.flags
        function onDataChanged() { dialog.flags_revision++ }
        function onModelReset() { dialog.flags_revision++ }
    }

    CheckBox {
        id: select_all_box
        objectName: "select_all_box"
        width: dialog.content_width
        text: dialog.select_all_text
        checked: dialog.all_selected
        onToggled: {
            dialog.select_all_toggled(dialog.selected_count !== dialog.worker_count)
            checked = Qt.binding(() => dialog.all_selected)
        }
    }
    Rectangle {
        width: dialog.content_width
        height: 1
        color: dialog.line_color
    }
    ScrollPanel {
        id: list
        objectName: "worker_list"
        width: dialog.content_width
        height: dialog.list_height
        fit_content_width: true
        viewport_height: dialog.rows_height

        Column {
            id: rows_column
            x: dialog.rows_inset
            y: dialog.rows_inset
            width: Math.max(0, list.content_width - 2 * dialog.rows_inset)
            spacing: 10
            Repeater {
                id: rows_repeater
                model: dialog.names
                delegate: CheckBox {
                    id: row
                    required property int index
                    required property string display
                    width: rows_column.width
                    text: display
                    checked: dialog.flag_at(index, dialog.flags_revision) === 1
                    onToggled: {
                        dialog.toggle(row.index)
                        // The mark follows the flag again, whoever changes it next.
                        checked = Qt.binding(() => dialog.flag_at(row.index, dialog.flags_revision) === 1)
                    }
                }
            }
        }
    }
    Rectangle {
        width: dialog.content_width
        height: 1
        color: dialog.line_color
    }
}
