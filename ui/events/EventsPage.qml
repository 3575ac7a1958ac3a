pragma ComponentBehavior: Bound
import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// The events page: the table of clock events and, under it, three areas of
// controls: the add, delete or restore and edit buttons; the worker choice and
// the event scheme; the date range with its shortcuts. Everything it asks of
// the program goes through the EventsState and ReportsState callbacks; the
// dialogs and date pickers it opens raise them too.
Item {
    id: page

    // Bound by the main window, all in the window's logical coordinates.
    property real page_width: parent ? parent.width : 0
    property real page_height: parent ? parent.height : 0
    property real main_window_width: Window.window ? Window.window.width : 0
    property real main_window_height: Window.window ? Window.window.height : 0

    // The popup of each kind on screen, null when none.
    property QtObject add_event_dialog: null
    property QtObject edit_event_dialog: null
    property QtObject worker_select_dialog: null
    property QtObject not_saved_dialog: null
    property QtObject from_date_dialog: null
    property QtObject to_date_dialog: null

    readonly property real bar_width: Math.max(0, page_width - 10)
    readonly property int selected_row: EventsState.selected_event_row
    readonly property int rows_revision: EventsState.event_rows.revision
    readonly property string selected_source: row_text(selected_row, "source", rows_revision)
    readonly property string selected_marker: row_text(selected_row, "marker", rows_revision)
    readonly property bool selected_deleted: selected_source === "DELETED"
    readonly property bool edit_allowed: !selected_deleted
                                         && ["Start", "Stop", "Break", "NA", "Remote"].indexOf(selected_marker) >= 0
    readonly property bool system_events: EventsState.event_filter_index === 1
    // The event-type filter shows only in a mode that nothing in the program switches on.
    readonly property bool show_event_type_filter: AppUpdateState.update_flag_a

    readonly property real scheme_box_width: Math.max(110, Math.max(scheme_simple_metrics.advanceWidth,
                                                                    scheme_typed_metrics.advanceWidth) + 48)
    readonly property real filter_box_width: Math.max(Math.max(filter_metrics_0.advanceWidth, filter_metrics_1.advanceWidth,
                                                               filter_metrics_2.advanceWidth) + 40, 110) * 1.3 * 0.8 * 1.3

    readonly property alias events_table: events_table
    readonly property alias action_area: action_area
    readonly property alias workers_area: workers_area
    readonly property alias date_area: date_area
    readonly property alias date_spacer: date_spacer
    readonly property alias add_button: add_button
    readonly property alias delete_button: delete_button
    readonly property alias edit_button: edit_button
    readonly property alias workers_selector: workers_selector
    readonly property alias scheme_box: scheme_box
    readonly property alias from_button: from_button
    readonly property alias to_button: to_button
    readonly property alias all_button: all_button
    readonly property alias previous_month_button: previous_month_button
    readonly property alias current_month_button: current_month_button
    readonly property alias event_type_filter: event_type_filter

    width: page_width
    height: page_height

    function row_text(row, field, revision) {
        return EventsState.event_rows.value(row, field)
    }

    // A popup of the page centres itself in the window; a second one of the
    // same kind replaces the first. Clicks outside do not close it.
    function show_popup(component, properties) {
        const popup = component.createObject(page, properties || {})
        // The page may be torn down with the popup still open.
        popup.closed.connect(() => { if (typeof popup.destroy === "function") popup.destroy() })
        popup.open()
        popup.take_focus()
        return popup
    }

    function open_add_event_dialog() {
        EventsState.fill_event_form()
        if (add_event_dialog) add_event_dialog.close()
        add_event_dialog = show_popup(add_component)
    }

    function open_edit_event_dialog() {
        if (!edit_allowed) return
        EventsState.show_event_details()
        const event = EventsState.event_rows.get(selected_row)
        if (edit_event_dialog) edit_event_dialog.close()
        edit_event_dialog = show_popup(edit_component, { edited_event: event })
    }

    function delete_or_restore_selected_event() {
        const row = selected_row
        EventsState.delete_event([row_text(row, "worker", 0), row_text(row, "card_token", 0), row_text(row, "id", 0),
                                  row_text(row, "type_label", 0)])
    }

    // The database did not store an added or corrected event.
    function open_not_saved_dialog() {
        if (not_saved_dialog) not_saved_dialog.close()
        not_saved_dialog = show_popup(not_saved_component)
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
    // table is rebuilt for the range.
    function choose_from_date(day, month, year) {
        EventsState.start_date = EventsState.make_date(day, month, year)
        if (from_date_dialog) from_date_dialog.close()
        EventsState.adjust_event_range()
    }
    function choose_to_date(day, month, year) {
        EventsState.end_date = EventsState.make_date(day, month, year)
        if (to_date_dialog) to_date_dialog.close()
        EventsState.adjust_event_range()
    }

    // The table follows a new model code by itself; the same scheme picked
    // again still rebuilds it once.
    function choose_scheme(index) {
        const code = index === 1 ? 563 : 562
        const unchanged = EventsState.device_type_code === code
        ReportsState.device_type_index = index
        EventsState.device_type_code = code
        if (unchanged) EventsState.generate_event_table()
    }

    function choose_event_filter(index) {
        EventsState.event_filter_index = index
        EventsState.generate_event_table()
    }

    function format_range_date(date) {
        return DateMath.format_date(date.day, date.month, date.year, SettingsState.date_format, "-")
    }

    Component { id: add_component; AddEventPopup {} }
    Component { id: edit_component; EditEventPopup {} }
    Component { id: worker_select_component; EventsWorkerSelectPopup {} }
    Component { id: not_saved_component; EventNotSavedPopup {} }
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

    // Widths of texts, measured with the fonts they are shown in.
    TextMetrics { id: scheme_simple_metrics; font.pixelSize: WidgetTheme.default_font_size * 1.08; text: UiTexts.event_scheme_simple }
    TextMetrics { id: scheme_typed_metrics; font.pixelSize: WidgetTheme.default_font_size * 1.08; text: UiTexts.event_scheme_typed }
    TextMetrics { id: filter_metrics_0; font.pixelSize: WidgetTheme.default_font_size; text: UiTexts.event_filter_options[0] ?? "" }
    TextMetrics { id: filter_metrics_1; font.pixelSize: WidgetTheme.default_font_size; text: UiTexts.event_filter_options[1] ?? "" }
    TextMetrics { id: filter_metrics_2; font.pixelSize: WidgetTheme.default_font_size; text: UiTexts.event_filter_options[2] ?? "" }

    // The program recomputes the worker and source column widths from the window width.
    function report_width() {
        EventsState.events_width_changed(main_window_width)
    }
    onMain_window_widthChanged: report_width()
    Component.onCompleted: report_width()
    // Start-up connects the program's handlers after the window is built and
    // before it shows it: the width goes out again when the window is shown.
    readonly property bool window_shown: Window.visibility !== Window.Hidden
    onWindow_shownChanged: if (window_shown) report_width()

    // A row the program selects is brought into view.
    Connections {
        target: EventsState
        function onSelected_event_rowChanged() {
            const row = EventsState.selected_event_row
            if (row >= 0 && row < events_table.row_count) events_table.scroll_row_into_view(row)
        }
        function onEvent_not_saved_seqChanged() { page.open_not_saved_dialog() }
    }

    EventsTable {
        id: events_table
        objectName: "events_table"
        x: 0
        y: 0
        width: page.bar_width
        height: Math.max(50, page.page_height - action_area.height - workers_area.height - date_area.height - 10)
        rows: EventsState.event_rows
        selected_index: EventsState.selected_event_row
        worker_caption: UiTexts.col_event_worker
        tag_caption: UiTexts.col_event_tag
        datetime_caption: UiTexts.col_event_datetime
        type_caption: UiTexts.col_event_type
        source_caption: UiTexts.col_event_source
        notes_caption: UiTexts.col_event_notes
        // The program's wide width sizes the worker column, its medium width the source column.
        worker_column_width: EventsState.datetime_column_width
        source_column_width: EventsState.worker_column_width
        onAscending_sort_requested: (column) => EventsState.sort_events(column, true)
        onDescending_sort_requested: (column) => EventsState.sort_events(column, false)
        onRow_selected: (index) => EventsState.selected_event_row = index
    }

    ToolbarStrip {
        id: action_area
        objectName: "action_area"
        dark: ThemeMode.dark
        x: 0
        y: events_table.height
        width: page.bar_width
        row_height: Math.max(32, add_button.implicitHeight, event_type_filter.row_height)
        row_minimum_width: action_row.width

        Row {
            id: action_row
            height: parent.height
            spacing: 10
            ActionButton {
                id: add_button
                objectName: "add_button"
                width: Math.max(32, implicitWidth)
                height: parent.height
                text: UiTexts.btn_add
                onClicked: page.open_add_event_dialog()
            }
            ActionButton {
                id: delete_button
                objectName: "delete_button"
                width: Math.max(32, implicitWidth)
                height: parent.height
                text: page.selected_deleted ? UiTexts.btn_restore : UiTexts.btn_delete
                onClicked: page.delete_or_restore_selected_event()
            }
            ActionButton {
                id: edit_button
                objectName: "edit_button"
                width: Math.max(32, implicitWidth)
                height: parent.height
                text: UiTexts.btn_edit
                enabled: page.edit_allowed
                onClicked: page.open_edit_event_dialog()
            }
            // The event-type filter: a 76 px gap, its label and its choice.
            Row {
                id: event_type_filter
                objectName: "event_type_filter"
                readonly property real row_height: visible ? Math.max(32, filter_box.implicitHeight) : 0
                visible: page.show_event_type_filter
                height: parent.height
                spacing: 10
                Item { width: 76; height: parent.height }
                BarLabel {
                    dark: ThemeMode.dark
                    height: parent.height
                    text: UiTexts.lbl_show_event_types
                }
                ChoiceBox {
                    id: filter_box
                    objectName: "event_type_filter_box"
                    width: page.filter_box_width
                    min_width: page.filter_box_width
                    height: parent.height
                    model: UiTexts.event_filter_options
                    current_index: EventsState.event_filter_index
                    onSelected: {
                        page.choose_event_filter(current_index)
                        current_index = Qt.binding(() => EventsState.event_filter_index)
                    }
                }
            }
        }
    }

    ToolbarStrip {
        id: workers_area
        objectName: "workers_area"
        dark: ThemeMode.dark
        x: 0
        y: action_area.y + action_area.height
        width: page.bar_width
        row_height: Math.max(32, scheme_box.implicitHeight, workers_label.implicitHeight)
        row_minimum_width: workers_row.width

        Row {
            id: workers_row
            height: parent.height
            spacing: 10
            BarLabel {
                id: workers_label
                dark: ThemeMode.dark
                height: parent.height
                text: UiTexts.lbl_report_workers_label
            }
            WorkerChoiceButton {
                id: workers_selector
                objectName: "workers_selector"
                dark: ThemeMode.dark
                idle_fill: Theme.control_background
                hover_darkening: 0.1
                worker_count: EventsState.selected_worker_count
                single_name: EventsState.selection_text
                count_prefix: UiTexts.lbl_selected_workers_prefix
                count_suffix: UiTexts.lbl_workers_count_suffix
                enabled: !page.system_events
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
        id: date_area
        objectName: "date_area"
        dark: ThemeMode.dark
        x: 0
        y: workers_area.y + workers_area.height
        width: page.bar_width
        row_height: Math.max(32, from_button.implicitHeight)
        // The spacer takes at least 10 px; the rest of the bar's room goes to
        // it, so the range shortcuts stand at the right end of the bar.
        row_minimum_width: date_row.fixed_width + 10

        Row {
            id: date_row
            // Every cell but the spacer, with the eight gaps between the nine cells.
            readonly property real fixed_width: from_label.width + from_button.width + to_label.width + to_button.width
                                                + range_label.width + all_button.width + previous_month_button.width
                                                + current_month_button.width + 8 * spacing
            height: parent.height
            spacing: 10
            BarLabel {
                id: from_label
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
                id: to_label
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
            Item {
                id: date_spacer
                objectName: "date_spacer"
                width: Math.max(10, date_area.row.width - date_row.fixed_width)
                height: parent.height
            }
            BarLabel {
                id: range_label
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
                    EventsState.set_full_range()
                    EventsState.generate_event_table()
                }
            }
            ActionButton {
                id: previous_month_button
                objectName: "previous_month_button"
                width: Math.max(32, implicitWidth)
                height: parent.height
                text: UiTexts.lbl_prev_month
                onClicked: {
                    EventsState.events_previous_month()
                    EventsState.generate_event_table()
                }
            }
            ActionButton {
                id: current_month_button
                objectName: "current_month_button"
                width: Math.max(32, implicitWidth)
                height: parent.height
                text: UiTexts.lbl_current_month
                onClicked: {
                    EventsState.events_current_month()
                    EventsState.generate_event_table()
                }
            }
        }
    }
}
