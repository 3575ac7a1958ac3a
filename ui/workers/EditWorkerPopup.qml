import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// Changes one worker. The worker is the row captured when the dialog opened
// (`worker`: id, first_name, last_name, position, department, ...), so a sort,
// filter or refresh that moves the rows meanwhile does not change whom it edits.
DialogFrame {
    id: dialog

    property var worker: ({})
    property bool first_name_missing: false
    property bool last_name_missing: false
    readonly property alias first_name_row: first_name_row
    readonly property alias last_name_row: last_name_row
    readonly property alias position_row: position_row
    readonly property alias department_row: department_row

    function value_of(name) {
        const v = worker ? worker[name] : undefined
        return v === undefined || v === null ? "" : String(v)
    }

    title: UiTexts.popup_edit_worker_title
    cancel_text: UiTexts.btn_cancel
    dark: ThemeMode.dark
    dark_button_background: Theme.dark_color_scheme
    confirm_text: UiTexts.btn_save_changes

    onConfirm: {
        first_name_missing = first_name_row.field.text === ""
        last_name_missing = last_name_row.field.text === ""
        if (first_name_missing || last_name_missing) return
        WorkersState.edit_worker(Number(worker.id), first_name_row.field.text, last_name_row.field.text,
                                 position_row.field.text, department_row.field.text)
        close()
    }
    onCancel: close()

    WorkerFieldRow {
        id: first_name_row
        dark: ThemeMode.dark
        width: dialog.content_width
        label_text: UiTexts.lbl_first_name
        placeholder_text: UiTexts.lbl_first_name
        error: dialog.first_name_missing
        field.text: dialog.value_of("first_name")
        onEdited: (value) => field.text = TextTools.filter_name_text(value)
    }
    WorkerFieldRow {
        id: last_name_row
        dark: ThemeMode.dark
        width: dialog.content_width
        label_text: UiTexts.lbl_last_name
        placeholder_text: UiTexts.lbl_last_name
        error: dialog.last_name_missing
        field.text: dialog.value_of("last_name")
        onEdited: (value) => field.text = TextTools.filter_name_text(value)
    }
    WorkerFieldRow {
        id: position_row
        dark: ThemeMode.dark
        width: dialog.content_width
        label_text: UiTexts.col_worker_position
        placeholder_text: UiTexts.col_worker_position
        field.text: dialog.value_of("position")
    }
    WorkerFieldRow {
        id: department_row
        dark: ThemeMode.dark
        width: dialog.content_width
        label_text: UiTexts.col_worker_dept
        placeholder_text: UiTexts.col_worker_dept
        field.text: dialog.value_of("department")
    }
}
