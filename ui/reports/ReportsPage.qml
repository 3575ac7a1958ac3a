pragma ComponentBehavior: Bound
import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// The reports page: the results table and, under it, three filter panels: the
// generate buttons and the report type; the workers and the event scheme; the
// date range with its shortcuts. A hidden row of texts between the first two
// panels measures the widths of the two choices. Everything it asks of the
// program goes through the ReportsState callbacks; the dialog and the date
// pickers it opens raise them too.
Item {
    id: page

    // Bound by the main window, all in the window's logical coordinates.
    property real page_width: parent ? parent.width : 0
    property real page_height: parent ? parent.height : 0
    property real main_window_width: Window.window ? Window.window.width : 0
    property real main_window_height: Window.window ? Window.window.height : 0

    // The popup of each kind on screen, null when none.
    property QtObject worker_select_dialog: null
    property QtObject from_date_dialog: null
    property QtObject to_date_dialog: null

    readonly property real bar_width: Math.max(0, page_width - 10)
    readonly property int worker_count: EventsState.selected_worker_count

    // Bumped by every change of the worker list or of its flags.
    property int selection_revision: 0
    // The one worker the flags choose, "" unless exactly one is chosen. The
    // single report and the workers button take the worker from here, so both
    // name the worker whose flag is set.
    readonly property string single_worker: single_selected_name(selection_revision)

    readonly property real scheme_box_width: Math.max(110, Math.max(scheme_simple_measure.implicitWidth,
                                                                    scheme_typed_measure.implicitWidth) + 48)
    readonly property real type_box_width: 1.5 * Math.max(110, 40 + Math.max(type_summary_measure.implicitWidth,
                                                                              type_detailed_measure.implicitWidth))

    readonly property alias reports_table: reports_table
    readonly property alias action_panel: action_panel
    readonly property alias measuring_row: measuring_row
    readonly property alias worker_panel: worker_panel
    readonly property alias date_panel: date_panel
    readonly property alias generate_button: generate_button
    readonly property alias combined_button_idle: combined_button_idle
    readonly property alias separate_button: separate_button
    readonly property alias combined_button: combined_button
    readonly property alias type_box: type_box
    readonly property alias workers_button: workers_button
    readonly property alias scheme_box: scheme_box
    readonly property alias from_button: from_button
    readonly property alias to_button: to_button
    readonly property alias all_button: all_button
    readonly property alias previous_month_button: previous_month_button
    readonly property alias current_month_button: current_month_button

    width: page_width
    height: page_height

    function single_selected_name(revision) {
        const flags = EventsState.selected_workers
        let found = -1
        for (let i = 0; i < flags.count; ++i) {
            if (flags.get(i) !== 1) continue
            if (found >= 0) return ""
            found = i
        }
        return found >= 0 ? EventsState.worker_names.get(found) : ""
    }

    // A popup of the page centres itself in the window; a second one of the
    // same kind replaces the first. Clicks outside do not close it.
    function show_popup(component) {
        const popup = component.createObject(page)
        // The page may be torn down with the popup still open.
        popup.closed.connect(() => { if (typeof popup.destroy === "function") popup.destroy() })
        popup.open()
        popup.take_focus()
        return popup
    }

    function open_worker_selection() {
        if (worker_select_dialog) worker_select_dialog.close()
        worker_select_dialog = show_popup(worker_select_component)
    }
    function open_from_date_picker() {
        if (from_date_dialog) from_date_dialog.close()
        from_date_dialog = show_popup(from_date_component)
    }
    function open_to_date_picker() {
        if (to_date_dialog) to_date_dialog.close()
        to_date_dialog = show_popup(to_date_component)
    }

    // A picked date goes into the shared range, the picker closes, and the
    // recorder models of the range are checked (their answer asks for the table).
    function choose_from_date(day, month, year) {
        EventsState.start_date = EventsState.make_date(day, month, year)
        if (from_date_dialog) from_date_dialog.close()
        ReportsState.adjust_report_range()
    }
    function choose_to_date(day, month, year) {
        EventsState.end_date = EventsState.make_date(day, month, year)
        if (to_date_dialog) to_date_dialog.close()
        ReportsState.adjust_report_range()
    }

    // The scheme's model code (the simple scheme also replaces another code,
    // such as 572), then a table in it: the program does both.
    function choose_scheme(index) {
        ReportsState.device_type_index = index
        ReportsState.report_option_changed(index === 1)
    }

    function format_range_date(date) {
        return DateMath.format_date(date.day, date.month, date.year, SettingsState.date_format, "-")
    }

    Connections {
        target: EventsState.selected_workers
        function onDataChanged() { page.selection_revision++ }
        function onModelReset() { page.selection_revision++ }
    }
    Connections {
        target: EventsState.worker_names
        function onDataChanged() { page.selection_revision++ }
        function onModelReset() { page.selection_revision++ }
    }

    Component { id: worker_select_component; ReportsWorkerSelectPopup {} }
    Component {
        id: from_date_component
        DatePickerPopup {
            day: EventsState.start_date.day
            month: EventsState.start_date.month
            year: EventsState.start_date.year
            date_format: SettingsState.date_format
            title_text: UiTexts.lbl_select_date
            choose_text: UiTexts.btn_choose
            cancel_text: UiTexts.btn_cancel
            month_names: UiTexts.month_names
            day_short_names: UiTexts.day_short_names
            dark: ThemeMode.dark
            dark_button_background: Theme.dark_color_scheme
            onDate_chosen: (d, m, y) => page.choose_from_date(d, m, y)
            onDismissed: close()
        }
    }
    Component {
        id: to_date_component
        DatePickerPopup {
            day: EventsState.end_date.day
            month: EventsState.end_date.month
            year: EventsState.end_date.year
            date_format: SettingsState.date_format
            title_text: UiTexts.lbl_select_date
            choose_text: UiTexts.btn_choose
            cancel_text: UiTexts.btn_cancel
            month_names: UiTexts.month_names
            day_short_names: UiTexts.day_short_names
            dark: ThemeMode.dark
            dark_button_background: Theme.dark_color_scheme
            onDate_chosen: (d, m, y) => page.choose_to_date(d, m, y)
            onDismissed: close()
        }
    }

    // The program recomputes the name column's width from the window width.
    function report_width() {
        ReportsState.report_width_changed(main_window_width)
    }
    onMain_window_widthChanged: report_width()
    Component.onCompleted: report_width()
    // Start-up connects the program's handlers after the window is built and
    // before it shows it: the width goes out again when the window is shown.
    readonly property bool window_shown: Window.visibility !== Window.Hidden
    onWindow_shownChanged: if (window_shown) report_width()

    ReportsTable {
        id: reports_table
        objectName: "reports_table"
        x: 0
        y: 0
        width: page.bar_width
        height: Math.max(50, page.page_height - action_panel.height - worker_panel.height - date_panel.height - 10)
        rows: ReportsState.report_rows
        current_row: ReportsState.selected_report_row
        name_title: UiTexts.col_report_name
        start_title: UiTexts.col_report_start
        end_title: UiTexts.col_report_end
        duration_title: UiTexts.col_report_duration
        type_title: UiTexts.col_report_type
        notes_title: UiTexts.col_report_notes
        name_width: ReportsState.report_column_width
        onSort_asc: (column) => ReportsState.sort_report(column, true)
        onSort_desc: (column) => ReportsState.sort_report(column, false)
        onRow_selected: (index) => ReportsState.selected_report_row = index
    }

    ToolbarStrip {
        id: action_panel
        objectName: "action_panel"
        dark: ThemeMode.dark
        x: 0
        y: reports_table.height
        width: page.bar_width
        row_height: Math.max(32, generate_button.implicitHeight, separate_button.implicitHeight, type_box.implicitHeight)
        row_minimum_width: action_row.width

        Row {
            id: action_row
            height: parent.height
            spacing: 10
            // Fewer than two workers: the single report (for exactly one) and
            // a combined report that does nothing.
            ActionButton {
                id: generate_button
                objectName: "generate_button"
                visible: page.worker_count < 2
                enabled: page.worker_count === 1
                width: Math.max(32, implicitWidth)
                height: parent.height
                text: UiTexts.btn_generate_report
                onClicked: ReportsState.export_report(page.single_worker, "")
            }
            ActionButton {
                id: combined_button_idle
                objectName: "combined_button_idle"
                visible: page.worker_count < 2
                enabled: false
                width: Math.max(32, implicitWidth)
                height: parent.height
                text: UiTexts.btn_gen_combined
            }
            // Two or more workers: one file per worker, or one for them all.
            ActionButton {
                id: separate_button
                objectName: "separate_button"
                visible: page.worker_count >= 2
                width: Math.max(32, implicitWidth)
                height: parent.height
                text: UiTexts.btn_gen_separate
                onClicked: ReportsState.export_report_combined("", EventsState.selected_workers, false)
            }
            ActionButton {
                id: combined_button
                objectName: "combined_button"
                visible: page.worker_count >= 2
                width: Math.max(32, implicitWidth)
                height: parent.height
                text: UiTexts.btn_gen_combined
                onClicked: ReportsState.export_report_combined("", EventsState.selected_workers, true)
            }
            Item { width: 30; height: parent.height }
            BarLabel {
                dark: ThemeMode.dark
                height: parent.height
                text: UiTexts.lbl_report_type
            }
            ChoiceBox {
                id: type_box
                objectName: "type_box"
                width: page.type_box_width
                min_width: page.type_box_width
                height: parent.height
                model: [UiTexts.lbl_report_type_summary, UiTexts.lbl_report_type_detailed]
                current_index: ReportsState.report_type
                // By position: two entries of one text still tell the types apart.
                onSelected: {
                    ReportsState.report_type = current_index === 1 ? 1 : 0
                    current_index = Qt.binding(() => ReportsState.report_type)
                }
            }
        }
    }

    // Never seen: its texts give the widths of the two choices.
    Item {
        id: measuring_row
        objectName: "measuring_row"
        x: 0
        y: action_panel.y + action_panel.height
        width: page.bar_width
        height: 0
        clip: true

        Text {
            id: scheme_simple_measure
            x: (measuring_row.width - width) / 2
            y: -height / 2
            text: UiTexts.event_scheme_simple
            textFormat: Text.PlainText
            font.pixelSize: WidgetTheme.default_font_size * 1.08
            color: WidgetTheme.foreground
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            id: scheme_typed_measure
            x: (measuring_row.width - width) / 2
            y: -height / 2
            text: UiTexts.event_scheme_typed
            textFormat: Text.PlainText
            font.pixelSize: WidgetTheme.default_font_size * 1.08
            color: WidgetTheme.foreground
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            id: type_summary_measure
            x: (measuring_row.width - width) / 2
            y: -height / 2
            text: UiTexts.lbl_report_type_summary
            textFormat: Text.PlainText
            font.pixelSize: WidgetTheme.default_font_size
            color: WidgetTheme.foreground
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            id: type_detailed_measure
            x: (measuring_row.width - width) / 2
            y: -height / 2
            text: UiTexts.lbl_report_type_detailed
            textFormat: Text.PlainText
            font.pixelSize: WidgetTheme.default_font_size
            color: WidgetTheme.foreground
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    ToolbarStrip {
        id: worker_panel
        objectName: "worker_panel"
        dark: ThemeMode.dark
        x: 0
        y: measuring_row.y
        width: page.bar_width
        row_height: Math.max(32, scheme_box.implicitHeight, workers_label.implicitHeight)
        row_minimum_width: worker_row.width

        Row {
            id: worker_row
            height: parent.height
            spacing: 10
            BarLabel {
                id: workers_label
                dark: ThemeMode.dark
                height: parent.height
                text: UiTexts.lbl_report_workers_label
            }
            WorkerChoiceButton {
                id: workers_button
                objectName: "workers_button"
                dark: ThemeMode.dark
                idle_fill: Theme.control_background
                worker_count: page.worker_count
                single_name: page.single_worker
                count_prefix: UiTexts.lbl_selected_workers_prefix
                count_suffix: UiTexts.lbl_workers_count_suffix
                onClicked: page.open_worker_selection()
            }
            BarLabel {
                dark: ThemeMode.dark
                height: parent.height
                text: UiTexts.lbl_event_scheme
            }
            ChoiceBox {
                id: scheme_box
                objectName: "scheme_box"
                width: page.scheme_box_width
                min_width: page.scheme_box_width
                height: parent.height
                model: [UiTexts.event_scheme_simple, UiTexts.event_scheme_typed]
                current_index: ReportsState.device_type_index
                onSelected: {
                    page.choose_scheme(current_index)
                    current_index = Qt.binding(() => ReportsState.device_type_index)
                }
            }
        }
    }

    ToolbarStrip {
        id: date_panel
        objectName: "date_panel"
        dark: ThemeMode.dark
        x: 0
        y: worker_panel.y + worker_panel.height
        width: page.bar_width
        row_height: Math.max(32, from_button.implicitHeight)
        row_minimum_width: date_row.width

        Row {
            id: date_row
            height: parent.height
            spacing: 10
            BarLabel {
                dark: ThemeMode.dark
                height: parent.height
                text: UiTexts.lbl_events_from
            }
            ActionButton {
                id: from_button
                objectName: "from_button"
                width: Math.max(32, implicitWidth)
                height: parent.height
                text: page.format_range_date(EventsState.start_date)
                onClicked: page.open_from_date_picker()
            }
            BarLabel {
                dark: ThemeMode.dark
                height: parent.height
                text: UiTexts.lbl_to
            }
            ActionButton {
                id: to_button
                objectName: "to_button"
                width: Math.max(32, implicitWidth)
                height: parent.height
                text: page.format_range_date(EventsState.end_date)
                onClicked: page.open_to_date_picker()
            }
            Item { width: 10; height: parent.height }
            BarLabel {
                dark: ThemeMode.dark
                height: parent.height
                text: UiTexts.lbl_choose_range
            }
            ActionButton {
                id: all_button
                objectName: "all_button"
                width: Math.max(32, implicitWidth)
                height: parent.height
                text: UiTexts.lbl_all
                onClicked: {
                    ReportsState.set_full_range()
                    ReportsState.check_device_types()
                }
            }
            ActionButton {
                id: previous_month_button
                objectName: "previous_month_button"
                width: Math.max(32, implicitWidth)
                height: parent.height
                text: UiTexts.lbl_prev_month
                onClicked: {
                    ReportsState.reports_previous_month()
                    ReportsState.check_device_types()
                }
            }
            ActionButton {
                id: current_month_button
                objectName: "current_month_button"
                width: Math.max(32, implicitWidth)
                height: parent.height
                text: UiTexts.lbl_current_month
                onClicked: {
                    ReportsState.reports_current_month()
                    ReportsState.check_device_types()
                }
            }
        }
    }
}
