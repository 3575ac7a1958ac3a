import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// Assigns the card `TagsState.tag_to_assign` to a worker chosen from the
// program's worker list. The list's first two entries stand for "no worker"
// and "add a new one"; they are taken by their place and always show the
// current language's texts. Adding a new worker opens the workers page's add
// dialog, and the worker added then becomes the choice. Each entry carries
// its worker's id, so of two workers with one name the chosen one is meant.
DialogFrame {
    id: dialog

    property string selected_worker: ""
    property int selected_worker_id: 0
    property bool worker_missing: false
    property bool new_worker_requested: false
    readonly property int added_worker_copy: WorkersState.added_worker_seq
    // The entries as the choice shows them, and the worker id of each.
    property var choices: []
    property var choice_ids: []
    readonly property alias tag_row: tag_row
    readonly property alias worker_row: worker_row
    readonly property alias worker_label: worker_label
    readonly property alias worker_box: worker_box

    title: UiTexts.popup_assign_tag_title
    confirm_text: UiTexts.btn_assign_tag
    cancel_text: UiTexts.btn_cancel
    dark: ThemeMode.dark
    dark_button_background: Theme.dark_color_scheme

    onConfirm: assign()
    onCancel: close()

    function assign() {
        worker_missing = selected_worker === ""
        if (worker_missing) return
        TagsState.assign_tag(TagsState.tag_to_assign, selected_worker, true, selected_worker_id)
        close()
    }

    // The entry that shows the choice: the chosen worker's (by id, else by
    // name), or the placeholder.
    function chosen_index() {
        if (selected_worker === "") return 0
        for (let i = 2; i < choices.length; ++i)
            if (selected_worker_id > 0 ? choice_ids[i] === selected_worker_id : choices[i] === selected_worker) return i
        return 0
    }
    function show_choice() {
        worker_box.current_index = chosen_index()
        worker_box.refresh_value()
    }
    // The program's list with the two leading entries in the current language.
    function read_choices() {
        const names = TagsState.worker_choices
        const ids = TagsState.worker_choice_ids
        const entries = [UiTexts.placeholder_choose_worker, UiTexts.lbl_add_new_worker]
        const entry_ids = [0, 0]
        for (let i = 2; i < names.count; ++i) {
            entries.push(names.get(i))
            entry_ids.push(ids.get(i))
        }
        choices = entries
        choice_ids = entry_ids
        worker_box.model = entries
        show_choice()
    }
    // The entry the user picked, by its place in the list.
    function worker_selected(index) {
        if (index === 0) {
            selected_worker = ""
            selected_worker_id = 0
            worker_missing = false
        } else if (index === 1) {
            show_choice()
            new_worker_requested = true
            WorkersState.add_worker_seq = Math.min(WorkersState.add_worker_seq + 1, 2147483647)
        } else {
            selected_worker = choices[index]
            selected_worker_id = choice_ids[index]
            worker_missing = false
        }
    }
    // The newest worker of that name: ids only grow.
    function newest_worker_id(name) {
        let id = 0
        for (let i = 2; i < choices.length; ++i)
            if (choices[i] === name && choice_ids[i] > id) id = choice_ids[i]
        return id
    }

    onAdded_worker_copyChanged: {
        if (!new_worker_requested) return
        new_worker_requested = false
        selected_worker = WorkersState.added_worker_name
        selected_worker_id = newest_worker_id(selected_worker)
        worker_missing = false
        show_choice()
    }

    Connections {
        target: TagsState.worker_choices
        function onReplaced() { dialog.read_choices() }
    }
    Connections {
        target: UiTexts
        function onPlaceholder_choose_workerChanged() { dialog.read_choices() }
        function onLbl_add_new_workerChanged() { dialog.read_choices() }
    }
    Component.onCompleted: read_choices()

    WorkerFieldRow {
        id: tag_row
        objectName: "tag_row"
        dark: ThemeMode.dark
        width: dialog.content_width
        label_text: UiTexts.lbl_tag
        read_only: true
        field.text: TagsState.tag_to_assign
    }
    Rectangle {
        id: worker_row
        objectName: "worker_row"
        width: dialog.content_width
        readonly property real label_width: Math.max(110, Math.ceil(worker_label.implicitWidth))
        height: Math.max(30, Math.ceil(worker_label.implicitHeight)) + 4
        radius: 4
        border.width: 1
        border.color: dialog.worker_missing ? DialogLayout.warning_color : "transparent"
        color: "transparent"

        Text {
            id: worker_label
            x: 2
            y: 2
            width: worker_row.label_width
            height: worker_row.height - 4
            text: UiTexts.lbl_worker
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            color: ThemeMode.dark ? WidgetTheme.rgba(232, 232, 232, 255) : "#000000"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        ChoiceBox {
            id: worker_box
            objectName: "worker_box"
            x: 2 + worker_row.label_width + 10
            y: 2
            width: Math.max(min_width, worker_row.width - x - 2)
            height: 30
            // "— dodaj nowego —" opens the add dialog only when chosen on purpose.
            step_skips: [1]
            onSelected: dialog.worker_selected(current_index)
        }
    }
}
