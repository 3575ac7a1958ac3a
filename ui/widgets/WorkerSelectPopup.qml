pragma ComponentBehavior: Bound
import QtQuick

// The worker multi-selection dialog of the events and reports pages: a
// select-all box and a scrolling list with one check box per worker. The
// selection is the host's: the marks show `flags` (1 = chosen) and every
// click asks the host to change them through `row_toggled` or
// `select_all_toggled`; "Wybierz" and "Anuluj" are the frame's confirm and
// cancel.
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
    readonly property real rows_height: rows_column.implicitHeight + 4
    readonly property real list_height: Math.max(0, Math.min(rows_height, main_window_height - 220))
    readonly property color line_color: dark ? WidgetTheme.rgba(41, 40, 40, 255) : WidgetTheme.rgba(124, 123, 113, 255)

    readonly property alias select_all_box: select_all_box
    readonly property alias list: list
    readonly property alias rows: rows_repeater

    // The user clicked the row of this worker.
    signal row_toggled(int index)
    // The user clicked the select-all box: true selects every worker, false
    // clears them (all of them were selected).
    signal select_all_toggled(bool select)

    function flag_at(index, revision) {
        return flags ? flags.get(index) : 0
    }

    button_spacer: false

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
            x: 2
            y: 2
            width: Math.max(0, list.content_width - 4)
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
                        dialog.row_toggled(row.index)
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
