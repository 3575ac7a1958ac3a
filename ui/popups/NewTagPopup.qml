import QtQuick
import QtQuick.Layouts
import Vurnal
import Vurnal.Globals
import Vurnal.Widgets

// Offers a newly read card for registration, with or without a worker.
AppPopup {
    id: popup

    readonly property string device: NewTagState.new_tag_worker
    readonly property string title: device === "" ? UiTexts.popup_new_rfid_title : UiTexts.lbl_device_prefix + device
    readonly property string message: UiTexts.lbl_new_tag_detected + " " + UiTexts.lbl_new_tag_what_to_do
    property string card_number: NewTagState.new_tag_text
    property bool card_invalid: false
    property bool assign_to_worker: false
    // The chosen worker: his display name and his id (0 and "" for none).
    property string chosen_worker: ""
    property int chosen_worker_id: 0
    property bool worker_missing: false
    property bool awaiting_new_worker: false
    readonly property bool cancel_available: UiTexts.btn_cancel !== ""
    readonly property int worker_added_signal: WorkersState.added_worker_seq
    readonly property alias worker_box: worker_box

    scrollable: true

    // A card number is ten characters 0-9 A-F, not all "0" (the rule of the
    // program's card handler); anything else keeps the popup open.
    function card_ok(text) {
        return /^[0-9A-F]{10}$/.test(text) && !/^0+$/.test(text)
    }
    function accept() {
        card_invalid = !card_ok(card_number.toUpperCase())
        if (card_invalid) return
        if (assign_to_worker && chosen_worker === "") {
            worker_missing = true
            return
        }
        worker_missing = false
        NewTagState.add_tag(card_number.toUpperCase(), assign_to_worker ? chosen_worker : "",
                            assign_to_worker ? chosen_worker_id : 0)
        NewTagState.new_tag_done()
        close_popup()
    }
    function cancel() {
        NewTagState.new_tag_done()
        close_popup()
    }
    // The entry the user picked, by its place in the list: the first asks for
    // no worker, the second for a new one, the others name one worker each.
    function choose(index) {
        if (index <= 0) {
            chosen_worker = ""
            chosen_worker_id = 0
            worker_missing = false
        } else if (index === 1) {
            show_chosen()
            awaiting_new_worker = true
            if (WorkersState.add_worker_seq < 2147483647)
                WorkersState.add_worker_seq = WorkersState.add_worker_seq + 1
        } else {
            chosen_worker = worker_box.entry_text(index)
            chosen_worker_id = TagsState.worker_choice_ids.get(index)
            worker_missing = false
        }
    }
    // The list's entry of the chosen worker, by id; 0 (the placeholder) when none.
    function chosen_index() {
        if (chosen_worker === "") return 0
        const ids = TagsState.worker_choice_ids
        for (let i = 2; i < ids.count; ++i)
            if (ids.get(i) === chosen_worker_id) return i
        return -1
    }
    function show_chosen() {
        worker_box.current_index = Math.max(0, chosen_index())
        worker_box.refresh_value()
    }
    // The program's list: "— wybierz pracownika —", "— dodaj nowego —", then
    // the workers. A chosen worker who left the list is no longer chosen.
    function read_choices() {
        const m = TagsState.worker_choices
        const out = []
        for (let i = 0; i < m.count; ++i) out.push(m.get(i))
        worker_box.model = out
        if (chosen_index() < 0) {
            chosen_worker = ""
            chosen_worker_id = 0
        }
        show_chosen()
    }
    // The worker just added: the last entry with his name (namesakes are
    // listed by ascending id, and his is the newest).
    function take_added_worker(name) {
        const ids = TagsState.worker_choice_ids
        let found = -1
        for (let i = 2; i < worker_box.count; ++i)
            if (worker_box.entry_text(i) === name) found = i
        chosen_worker = name
        chosen_worker_id = found >= 0 ? ids.get(found) : 0
    }

    onWorker_added_signalChanged: {
        if (!awaiting_new_worker) return
        awaiting_new_worker = false
        take_added_worker(WorkersState.added_worker_name)
        assign_to_worker = true
        worker_missing = false
        show_chosen()
    }
    onAssign_to_workerChanged: if (!assign_to_worker) worker_missing = false
    // Opens on its key handler, so Return adds at once; Tab leads to the
    // controls. Escape dismisses; while no "Anuluj" is shown it adds, like Return.
    opens_on_key_scope: true
    escape_confirms: !cancel_available
    onKey_accept: accept()
    onKey_cancel: cancel()

    DialogHeader {
        objectName: "header"
        title: popup.title
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
    }
    Gap { size: 10 }
    PopupText {
        objectName: "message"
        visible: popup.message !== ""
        bold: true
        text: popup.message
    }
    Rectangle {
        objectName: "card_group"
        Layout.fillWidth: true
        Layout.preferredHeight: 34
        radius: 4
        color: "transparent"
        border.width: 1
        border.color: popup.card_invalid ? "#FF5722" : "transparent"
        RowLayout {
            anchors.fill: parent
            anchors.margins: 2
            spacing: 10
            Text {
                text: UiTexts.lbl_tag
                textFormat: Text.PlainText
                font.pixelSize: 13
                Layout.preferredWidth: Math.max(110, implicitWidth)
                Layout.fillHeight: true
                verticalAlignment: Text.AlignVCenter
                color: ThemeMode.dark ? "#E8E8E8" : "#000000"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            TextFieldBox {
                id: card_field
                objectName: "card_field"
                text: popup.card_number
                placeholder_text: UiTexts.placeholder_tag
                Layout.fillWidth: true
                Layout.preferredHeight: 30
                // What is typed is kept and shown upper-cased, the cursor
                // where it was; the check of the characters waits for "Dodaj".
                onEdited: (t) => {
                    const upper = t.toUpperCase()
                    popup.card_number = upper
                    if (upper === t) return
                    const input = edit_area.input
                    const cursor = input.cursorPosition
                    text = Qt.binding(() => popup.card_number)
                    input.cursorPosition = Math.min(cursor + upper.length - t.length, upper.length)
                }
            }
        }
    }
    CheckBox {
        objectName: "assign_box"
        text: UiTexts.lbl_assign_to_worker
        Layout.fillWidth: true
        Binding on checked { value: popup.assign_to_worker }
        onToggled: popup.assign_to_worker = checked
    }
    Rectangle {
        objectName: "worker_group"
        Layout.fillWidth: true
        Layout.preferredHeight: 34
        radius: 4
        color: "transparent"
        border.width: 1
        border.color: popup.worker_missing ? "#FF5722" : "transparent"
        RowLayout {
            anchors.fill: parent
            anchors.margins: 2
            spacing: 10
            Text {
                text: UiTexts.lbl_worker
                textFormat: Text.PlainText
                font.pixelSize: 13
                Layout.preferredWidth: Math.max(110, implicitWidth)
                Layout.fillHeight: true
                verticalAlignment: Text.AlignVCenter
                color: ThemeMode.dark ? "#E8E8E8" : "#000000"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            ChoiceBox {
                id: worker_box
                objectName: "worker_box"
                enabled: popup.assign_to_worker
                Layout.fillWidth: true
                Layout.preferredHeight: 30
                // "— dodaj nowego —" opens the add dialog only when chosen on purpose.
                step_skips: [1]
                onSelected: popup.choose(current_index)
                Component.onCompleted: popup.read_choices()
                Connections {
                    target: TagsState.worker_choices
                    function onReplaced() { popup.read_choices() }
                }
            }
        }
    }
    Gap { size: 10 }
    ButtonPairRow {
        left_name: "add_button"
        right_name: "cancel_button"
        left_text: UiTexts.btn_add_tag
        right_text: UiTexts.btn_cancel
        right_visible: popup.cancel_available
        onLeft_clicked: popup.accept()
        onRight_clicked: popup.cancel()
    }
}
