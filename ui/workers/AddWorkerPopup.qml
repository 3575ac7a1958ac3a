import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// Asks for a new worker's first name, last name, position and department.
// Both names are required; an empty one gets a red-orange frame and nothing is sent.
DialogFrame {
    id: dialog

    property bool first_name_missing: false
    property bool last_name_missing: false
    readonly property alias first_name_row: first_name_row
    readonly property alias last_name_row: last_name_row
    readonly property alias position_row: position_row
    readonly property alias department_row: department_row

    title: UiTexts.popup_add_worker_title
    cancel_text: UiTexts.btn_cancel
    dark: ThemeMode.dark
    dark_button_background: Theme.dark_color_scheme
    confirm_text: UiTexts.btn_add_worker

    onConfirm: {
        // Exact comparison: a name of blanks is a name.
        first_name_missing = first_name_row.field.text === ""
        last_name_missing = last_name_row.field.text === ""
        if (first_name_missing || last_name_missing) return
        WorkersState.add_worker(first_name_row.field.text, last_name_row.field.text,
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
        onEdited: (value) => field.text = TextTools.filter_name_text(value)
    }
    WorkerFieldRow {
        id: last_name_row
        dark: ThemeMode.dark
        width: dialog.content_width
        label_text: UiTexts.lbl_last_name
        placeholder_text: UiTexts.lbl_last_name
        error: dialog.last_name_missing
        onEdited: (value) => field.text = TextTools.filter_name_text(value)
    }
    WorkerFieldRow {
        id: position_row
        dark: ThemeMode.dark
        width: dialog.content_width
        label_text: UiTexts.col_worker_position
        placeholder_text: UiTexts.col_worker_position
    }
    WorkerFieldRow {
        id: department_row
        dark: ThemeMode.dark
        width: dialog.content_width
        label_text: UiTexts.col_worker_dept
        placeholder_text: UiTexts.col_worker_dept
    }
}
