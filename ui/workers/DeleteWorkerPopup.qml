import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// Confirms deleting one worker, shown read-only under a warning. The worker is
// the row captured when the dialog opened, so whatever row stands at the
// selected index when the user confirms does not matter.
DialogFrame {
    id: dialog

    property var worker: ({})
    readonly property alias warning: warning
    readonly property alias first_name_row: first_name_row
    readonly property alias last_name_row: last_name_row
    readonly property alias position_row: position_row
    readonly property alias department_row: department_row

    function value_of(name) {
        const v = worker ? worker[name] : undefined
        return v === undefined || v === null ? "" : String(v)
    }

    title: UiTexts.popup_delete_worker_title
    cancel_text: UiTexts.btn_cancel
    dark: ThemeMode.dark
    dark_button_background: Theme.dark_color_scheme
    confirm_text: UiTexts.btn_delete_worker
    confirm_danger: true
    confirm_deletes: true

    onConfirm: {
        WorkersState.delete_worker(Number(worker.id), value_of("display_name"))
        close()
    }
    onCancel: close()

    Text {
        id: warning
        width: dialog.content_width
        text: UiTexts.lbl_delete_worker_warning
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font.weight: 700
        horizontalAlignment: Text.AlignHCenter
        color: ThemeMode.dark ? WidgetTheme.rgba(232, 232, 232, 255) : "#000000"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    WorkerFieldRow {
        id: first_name_row
        dark: ThemeMode.dark
        width: dialog.content_width
        label_text: UiTexts.lbl_first_name
        read_only: true
        field.text: dialog.value_of("first_name")
    }
    WorkerFieldRow {
        id: last_name_row
        dark: ThemeMode.dark
        width: dialog.content_width
        label_text: UiTexts.lbl_last_name
        read_only: true
        field.text: dialog.value_of("last_name")
    }
    WorkerFieldRow {
        id: position_row
        dark: ThemeMode.dark
        width: dialog.content_width
        label_text: UiTexts.col_worker_position
        read_only: true
        field.text: dialog.value_of("position")
    }
    WorkerFieldRow {
        id: department_row
        dark: ThemeMode.dark
        width: dialog.content_width
        label_text: UiTexts.col_worker_dept
        read_only: true
        field.text: dialog.value_of("department")
    }
}
