pragma ComponentBehavior: Bound
import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// The workers page: the workers table, a bar with the add, edit and delete
// buttons and a filter bar. Everything it asks of the program goes through the
// WorkersState callbacks; the dialogs it opens raise them too.
Item {
    id: page

    // Bound by the main window, all in the window's logical coordinates.
    property real page_width: parent ? parent.width : 0
    property real page_height: parent ? parent.height : 0
    property real main_window_width: Window.window ? Window.window.width : 0
    property real main_window_height: Window.window ? Window.window.height : 0

    // The dialog of each kind on screen, null when none.
    property QtObject add_worker_dialog: null
    property QtObject edit_worker_dialog: null
    property QtObject delete_worker_dialog: null

    readonly property int row_count: WorkersState.worker_rows.count
    readonly property int selected_row: WorkersState.selected_worker_row
    readonly property bool has_selection: selected_row >= 0 && selected_row < row_count
    readonly property real bar_width: Math.max(0, page_width - 10)
    readonly property real button_bar_height: button_section.preferred_height
                                              + (button_section.minimum_width > bar_width ? 14 : 0)
    readonly property real filter_scroll_height: filter_section.preferred_height
                                                 + (filter_section.minimum_width > bar_width ? 14 : 0)

    // What the page needs at least: a 50 high table, both bars and the 10 below the filter.
    readonly property real minimum_height: 50 + button_bar_height + filter_scroll_height + 10
    readonly property real minimum_width: 10

    readonly property alias workers_table: workers_table
    readonly property alias add_button: add_button
    readonly property alias edit_button: edit_button
    readonly property alias delete_button: delete_button
    readonly property alias filter_field: filter_field
    readonly property alias filter_label: filter_label
    readonly property alias button_scroll: button_scroll
    readonly property alias filter_scroll: filter_scroll

    width: page_width
    height: page_height

    // The row at the selected index as a map, or null when the index names no row.
    function selected_worker() {
        if (!has_selection) return null
        return WorkersState.worker_rows.get(selected_row)
    }

    // The dialog centres itself in the window at the page's scale.
    function show_dialog(component, properties) {
        const dialog = component.createObject(page, properties || {})
        // The page may be torn down with the dialog still open.
        dialog.closed.connect(() => { if (typeof dialog.destroy === "function") dialog.destroy() })
        dialog.open()
        dialog.take_focus()
        return dialog
    }

    function open_add_worker_dialog() {
        if (add_worker_dialog) add_worker_dialog.close()
        add_worker_dialog = show_dialog(add_component)
    }

    function open_edit_worker_dialog() {
        const worker = selected_worker()
        if (!worker) return
        if (edit_worker_dialog) edit_worker_dialog.close()
        edit_worker_dialog = show_dialog(edit_component, { worker: worker })
    }

    // Every deletion is confirmed: a worker goes with his clock events.
    function open_delete_worker_dialog() {
        const worker = selected_worker()
        if (!worker) return
        if (delete_worker_dialog) delete_worker_dialog.close()
        delete_worker_dialog = show_dialog(delete_component, { worker: worker })
    }

    Component { id: add_component; AddWorkerPopup {} }
    Component { id: edit_component; EditWorkerPopup {} }
    Component { id: delete_component; DeleteWorkerPopup {} }

    // Each later change of the request counter opens the add dialog.
    Connections {
        target: WorkersState
        function onAdd_worker_seqChanged() { page.open_add_worker_dialog() }
    }

    // The program recomputes the column widths from the window width.
    function report_width() {
        WorkersState.workers_width_changed(main_window_width)
    }
    onMain_window_widthChanged: report_width()
    Component.onCompleted: report_width()
    // Start-up connects the program's handlers after the window is built and
    // before it shows it: the width goes out again when the window is shown,
    // so the columns have their widths from the first frame on.
    readonly property bool window_shown: Window.visibility !== Window.Hidden
    onWindow_shownChanged: if (window_shown) report_width()

    WorkersTable {
        id: workers_table
        objectName: "workers_table"
        x: 0
        y: 0
        width: page.bar_width
        height: Math.max(50, page.page_height - page.button_bar_height - page.filter_scroll_height - 10)
        rows: WorkersState.worker_rows
        selected_row: WorkersState.selected_worker_row
        name_column_title: SettingsState.name_order === 0 ? UiTexts.col_worker_name : UiTexts.col_worker_name_last_first
        position_column_title: UiTexts.col_worker_position
        department_column_title: UiTexts.col_worker_dept
        tags_column_title: UiTexts.col_worker_tags
        name_column_width: WorkersState.name_column_width
        position_column_width: WorkersState.second_column_width
        department_column_width: WorkersState.third_column_width
        onSort_ascending_by: (column) => WorkersState.sort_workers(column, true)
        onSort_descending_by: (column) => WorkersState.sort_workers(column, false)
        onRow_selected: (index) => WorkersState.selected_worker_row = index
    }

    ScrollPanel {
        id: button_scroll
        objectName: "button_scroll"
        x: 0
        y: workers_table.height
        width: page.bar_width
        height: page.button_bar_height
        v_policy: 1
        h_policy: 0
        viewport_width: Math.max(page.bar_width, button_section.minimum_width)
        viewport_height: button_section.preferred_height

        ToolbarCard {
            id: button_section
            dark: Theme.dark_color_scheme
            width: button_scroll.viewport_width
            row_height: Math.max(32, add_button.implicitHeight, edit_button.implicitHeight, delete_button.implicitHeight)
            row_minimum_width: Math.max(32, add_button.implicitWidth) + Math.max(32, edit_button.implicitWidth)
                               + Math.max(32, delete_button.implicitWidth) + 20

            Row {
                spacing: 10
                height: parent.height
                ActionButton {
                    id: add_button
                    objectName: "add_button"
                    width: Math.max(32, implicitWidth)
                    height: parent.height
                    text: UiTexts.btn_add
                    onClicked: page.open_add_worker_dialog()
                }
                ActionButton {
                    id: edit_button
                    objectName: "edit_button"
                    width: Math.max(32, implicitWidth)
                    height: parent.height
                    text: UiTexts.btn_edit
                    enabled: page.has_selection
                    onClicked: page.open_edit_worker_dialog()
                }
                ActionButton {
                    id: delete_button
                    objectName: "delete_button"
                    width: Math.max(32, implicitWidth)
                    height: parent.height
                    text: UiTexts.btn_delete
                    enabled: page.has_selection
                    onClicked: page.open_delete_worker_dialog()
                }
            }
        }
    }

    ScrollPanel {
        id: filter_scroll
        objectName: "filter_scroll"
        x: 0
        y: workers_table.height + page.button_bar_height
        width: page.bar_width
        height: page.filter_scroll_height
        v_policy: 1
        h_policy: 0
        viewport_width: Math.max(page.bar_width, filter_section.minimum_width)
        viewport_height: filter_section.preferred_height

        ToolbarCard {
            id: filter_section
            dark: Theme.dark_color_scheme
            width: filter_scroll.viewport_width
            row_height: Math.max(32, Math.ceil(filter_label.implicitHeight))
            row_minimum_width: Math.ceil(filter_label.implicitWidth) + 10 + 160

            Text {
                id: filter_label
                x: 0
                width: Math.ceil(implicitWidth)
                height: parent.height
                text: UiTexts.lbl_filter
                textFormat: Text.PlainText
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignLeft
                color: Theme.dark_color_scheme ? "#E8E8E8" : "#000000"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            TextFieldBox {
                id: filter_field
                objectName: "filter_field"
                x: filter_label.width + 10
                width: Math.max(160, parent.width - x)
                height: parent.height
                text: WorkersState.worker_filter
                placeholder_text: UiTexts.placeholder_filter
                onEdited: (value) => {
                    WorkersState.filter_workers(value)
                    WorkersState.worker_filter = value
                    WorkersState.selected_worker_row = 0
                }
            }
        }
    }
}
