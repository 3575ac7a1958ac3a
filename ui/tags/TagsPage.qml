pragma ComponentBehavior: Bound
import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// The tags page: the card table, a bar with the delete, assign and unassign
// buttons and a filter bar. The page keeps no card data: it shows TagsState
// and raises its callbacks. When the program asks, through one counter per
// dialog, for the reassignment or delete confirmation or the deletion-blocked
// notice, the page shows that dialog; a new request replaces the open one.
Item {
    id: page

    // Bound by the main window, all in the window's logical coordinates.
    property real page_width: parent ? parent.width : 0
    property real page_height: parent ? parent.height : 0
    property real main_window_width: Window.window ? Window.window.width : 0
    property real main_window_height: Window.window ? Window.window.height : 0

    // The dialog of each kind on screen, null when none.
    property QtObject assign_dialog: null
    property QtObject reassign_dialog: null
    property QtObject delete_dialog: null
    property QtObject delete_blocked_dialog: null

    readonly property int row_count: TagsState.tag_rows.count
    readonly property int selected_row: TagsState.selected_tag_row
    readonly property bool has_selection: selected_row >= 0 && selected_row < row_count
    // Bumped whenever the rows change, so that bindings reading a row follow.
    property int rows_revision: 0
    // The selected row as a map; the empty row when the index names none.
    readonly property var selected_record: (rows_revision, has_selection ? TagsState.tag_rows.get(selected_row)
                                                                         : { token: "", worker: "", has_events: false })
    readonly property bool delete_enabled: has_selection && !selected_record.has_events
    readonly property bool assign_enabled: has_selection
    readonly property bool unassign_enabled: has_selection && selected_record.worker !== ""

    readonly property real bar_width: Math.max(0, page_width - 10)
    // Each bar grows by its scroll bar while the page is narrower than its row.
    readonly property real button_bar_height: button_scroll.height
    readonly property real filter_scroll_height: filter_scroll.height
    // What the page needs at least: a 50 high table, both bars and the 10 below the filter.
    readonly property real minimum_height: 50 + button_bar_height + filter_scroll_height + 10
    readonly property real minimum_width: 10

    readonly property alias tags_table: tags_table
    readonly property alias delete_button: delete_button
    readonly property alias assign_button: assign_button
    readonly property alias unassign_button: unassign_button
    readonly property alias filter_field: filter_field
    readonly property alias filter_label: filter_label
    readonly property alias button_scroll: button_scroll
    readonly property alias filter_scroll: filter_scroll

    width: page_width
    height: page_height

    Connections {
        target: TagsState.tag_rows
        function onReplaced() { page.rows_revision++ }
        function onDataChanged() { page.rows_revision++ }
    }

    // Opens a dialog over the page: it centres itself in the window, closes
    // only by its own actions and takes the keyboard focus.
    function show_dialog(component) {
        const dialog = component.createObject(page)
        // The page may be torn down with the dialog still open.
        dialog.closed.connect(() => { if (typeof dialog.destroy === "function") dialog.destroy() })
        dialog.open()
        dialog.take_focus()
        return dialog
    }

    function delete_selected() {
        TagsState.check_and_delete_tag(selected_record.token)
    }
    function unassign_selected() {
        TagsState.unassign_tag(selected_record.token)
    }
    function open_assign_dialog() {
        TagsState.tag_to_assign = selected_record.token
        if (assign_dialog) assign_dialog.close()
        assign_dialog = show_dialog(assign_component)
    }
    function open_reassign_dialog() {
        if (reassign_dialog) reassign_dialog.close()
        reassign_dialog = show_dialog(reassign_component)
    }
    function open_delete_dialog() {
        if (delete_dialog) delete_dialog.close()
        delete_dialog = show_dialog(delete_component)
    }
    function open_delete_blocked_dialog() {
        if (delete_blocked_dialog) delete_blocked_dialog.close()
        delete_blocked_dialog = show_dialog(delete_blocked_component)
    }

    Component { id: assign_component; AssignTagPopup {} }
    Component { id: reassign_component; ReassignTagPopup {} }
    Component { id: delete_component; DeleteTagPopup {} }
    Component { id: delete_blocked_component; TagDeleteBlockedPopup {} }

    // The program's requests: each change of a counter opens its dialog anew.
    Connections {
        target: TagsState
        function onReassign_seqChanged() { page.open_reassign_dialog() }
        function onDelete_tag_seqChanged() { page.open_delete_dialog() }
        function onDelete_blocked_seqChanged() { page.open_delete_blocked_dialog() }
    }

    // Every change of the filter text filters at once and selects the first row.
    function filter_edited(text) {
        TagsState.tag_filter = text
        TagsState.filter_tags(text)
        TagsState.selected_tag_row = 0
    }

    TagsTable {
        id: tags_table
        objectName: "tags_table"
        x: 0
        y: 0
        width: page.bar_width
        height: Math.max(50, page.page_height - page.button_bar_height - page.filter_scroll_height - 10)
        rows: TagsState.tag_rows
        current_row: TagsState.selected_tag_row
        column_1_title: UiTexts.col_tag
        column_2_title: UiTexts.col_tag_assigned
        column_1_width: 350
        column_2_min_width: 300
        // Header clicks: one sort request each; the table decides the direction.
        onSort_ascending_requested: (column) => TagsState.sort_tags(column, true)
        onSort_descending_requested: (column) => TagsState.sort_tags(column, false)
        onRow_selected: (index) => TagsState.selected_tag_row = index
    }

    ToolbarStrip {
        id: button_scroll
        objectName: "button_scroll"
        dark: Theme.dark_color_scheme
        x: 0
        y: tags_table.height
        width: page.bar_width
        row_height: Math.max(32, delete_button.implicitHeight, assign_button.implicitHeight,
                             unassign_button.implicitHeight)
        row_minimum_width: Math.max(32, delete_button.implicitWidth) + Math.max(32, assign_button.implicitWidth)
                           + Math.max(32, unassign_button.implicitWidth) + 20

        Row {
            spacing: 10
            height: parent.height
            ActionButton {
                id: delete_button
                objectName: "delete_button"
                width: Math.max(32, implicitWidth)
                height: parent.height
                text: UiTexts.btn_delete
                enabled: page.delete_enabled
                onClicked: page.delete_selected()
            }
            ActionButton {
                id: assign_button
                objectName: "assign_button"
                width: Math.max(32, implicitWidth)
                height: parent.height
                text: UiTexts.btn_assign
                enabled: page.assign_enabled
                onClicked: page.open_assign_dialog()
            }
            ActionButton {
                id: unassign_button
                objectName: "unassign_button"
                width: Math.max(32, implicitWidth)
                height: parent.height
                text: UiTexts.btn_unassign
                enabled: page.unassign_enabled
                onClicked: page.unassign_selected()
            }
        }
    }

    ToolbarStrip {
        id: filter_scroll
        objectName: "filter_scroll"
        dark: Theme.dark_color_scheme
        x: 0
        y: tags_table.height + page.button_bar_height
        width: page.bar_width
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
            color: ThemeMode.dark ? "#E8E8E8" : "#000000"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        TextFieldBox {
            id: filter_field
            objectName: "filter_field"
            x: filter_label.width + 10
            width: Math.max(160, parent.width - x)
            height: parent.height
            text: TagsState.tag_filter
            placeholder_text: UiTexts.placeholder_filter
            onEdited: (value) => page.filter_edited(value)
        }
    }
}
