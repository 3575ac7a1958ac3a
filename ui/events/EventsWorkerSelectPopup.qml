pragma ComponentBehavior: Bound
import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// Chooses the workers whose events the events page shows (the reports page
// shares the choice). A toggle changes the shared selection at once and saves
// it; "Wybierz" applies it to the pages. Cancel and Escape put back the
// selection the popup found, so that the pages and the saved filters keep
// showing the workers the table shows.
DialogFrame {
    id: dialog

    property int flags_revision: 0
    readonly property int worker_count: EventsState.worker_names.count
    readonly property bool all_selected: worker_count > 0 && EventsState.selected_worker_count === worker_count
    // The selection as the popup found it.
    property var opening_names: []
    property var opening_flags: []
    property int opening_count: 0
    readonly property real rows_height: rows_column.implicitHeight + 4
    readonly property real list_height: Math.max(0, Math.min(rows_height, main_window_height - 220))

    readonly property alias select_all_box: select_all_box
    readonly property alias list: list
    readonly property alias rows: rows_repeater

    function flag_at(index, revision) {
        return EventsState.selected_workers.get(index)
    }
    function toggle_row(index) {
        const flags = EventsState.selected_workers
        if (flags.get(index) === 1) {
            flags.set(index, 0)
            EventsState.selected_worker_count = EventsState.selected_worker_count - 1
        } else {
            flags.set(index, 1)
            EventsState.selected_worker_count = EventsState.selected_worker_count + 1
        }
        ReportsState.save_filters()
    }
    function texts_of(list_model) {
        const out = []
        for (let i = 0; i < list_model.count; ++i) out.push(list_model.get(i))
        return out
    }
    function flags_of(list_model) {
        const out = []
        for (let i = 0; i < list_model.count; ++i) out.push(list_model.get(i))
        return out
    }
    function same(a, b) {
        if (a.length !== b.length) return false
        for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false
        return true
    }
    // Back to the selection the popup found, while the same workers are listed.
    function restore() {
        if (!same(texts_of(EventsState.worker_names), opening_names)) return
        if (same(flags_of(EventsState.selected_workers), opening_flags)
                && EventsState.selected_worker_count === opening_count) return
        EventsState.selected_workers.replace(opening_flags)
        EventsState.selected_worker_count = opening_count
    }

    title: UiTexts.popup_multi_title
    confirm_text: UiTexts.btn_choose
    cancel_text: UiTexts.btn_cancel
    dark: ThemeMode.dark
    dark_button_background: Theme.dark_color_scheme
    button_spacer: false

    onConfirm: {
        ReportsState.apply_worker_selection(EventsState.selected_workers)
        close()
    }
    onCancel: {
        restore()
        close()
    }

    Component.onCompleted: {
        opening_names = texts_of(EventsState.worker_names)
        opening_flags = flags_of(EventsState.selected_workers)
        opening_count = EventsState.selected_worker_count
    }

    Connections {
        target: EventsState.selected_workers
        function onDataChanged() { dialog.flags_revision++ }
        function onModelReset() { dialog.flags_revision++ }
    }

    CheckBox {
        id: select_all_box
        objectName: "select_all_box"
        width: dialog.content_width
        text: UiTexts.lbl_select_all
        checked: dialog.all_selected
        onToggled: {
            ReportsState.select_all_workers(EventsState.selected_worker_count !== dialog.worker_count)
            checked = Qt.binding(() => dialog.all_selected)
        }
    }
    Rectangle {
        width: dialog.content_width
        height: 1
        color: ThemeMode.dark ? WidgetTheme.rgba(41, 40, 40, 255) : WidgetTheme.rgba(124, 123, 113, 255)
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
                model: EventsState.worker_names
                delegate: EventsWorkerSelectRow {
                    width: rows_column.width
                    popup: dialog
                }
            }
        }
    }
    Rectangle {
        width: dialog.content_width
        height: 1
        color: ThemeMode.dark ? WidgetTheme.rgba(41, 40, 40, 255) : WidgetTheme.rgba(124, 123, 113, 255)
    }
}
