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
    property string chosen_worker: ""
    property bool worker_missing: false
    property bool awaiting_new_worker: false
    readonly property bool cancel_available: UiTexts.btn_cancel !== ""
    readonly property int worker_added_signal: WorkersState.added_worker_seq

    function accept() {
        card_invalid = TextTools.grapheme_count(card_number) !== 10
        if (card_invalid) return
        if (assign_to_worker && chosen_worker === "") {
            worker_missing = true
            return
        }
        worker_missing = false
        TagsState.add_tag(card_number, assign_to_worker ? chosen_worker : "")
        NewTagState.new_tag_done()
        close_popup()
    }
    function cancel() {
        NewTagState.new_tag_done()
        close_popup()
    }
    function choose(value) {
        if (value === UiTexts.placeholder_choose_worker) {
            chosen_worker = ""
            worker_missing = false
        } else if (value === UiTexts.lbl_add_new_worker) {
            show_chosen()
            awaiting_new_worker = true
            WorkersState.add_worker_seq = WorkersState.add_worker_seq + 1
        } else {
            chosen_worker = value
            worker_missing = false
        }
    }
    // The choice shows the chosen worker, or the placeholder entry (the first).
    function show_chosen() {
        const list = worker_box.model
        let index = 0
        if (chosen_worker !== "")
            for (let i = 2; i < list.length; ++i)
                if (String(list[i]) === chosen_worker) { index = i; break }
        worker_box.current_index = index
        worker_box.refresh_value()
    }
    // The program's list: "— wybierz pracownika —", "— dodaj nowego —", then the workers.
    function read_choices() {
        const m = TagsState.worker_choices
        const out = []
        for (let i = 0; i < m.count; ++i) out.push(m.get(i))
        worker_box.model = out
        show_chosen()
    }

    onWorker_added_signalChanged: {
        if (!awaiting_new_worker) return
        awaiting_new_worker = false
        chosen_worker = WorkersState.added_worker_name
        assign_to_worker = true
        worker_missing = false
        show_chosen()
    }
    onAssign_to_workerChanged: if (!assign_to_worker) worker_missing = false
    onKey_accept: accept()
    onKey_cancel: cancel_available ? cancel() : accept()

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
                Layout.preferredWidth: 110
                verticalAlignment: Text.AlignVCenter
                color: ThemeMode.dark ? "#E8E8E8" : "#000000"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            TextFieldBox {
                objectName: "card_field"
                text: popup.card_number
                placeholder_text: UiTexts.placeholder_tag
                Layout.fillWidth: true
                Layout.preferredHeight: 30
                onEdited: (t) => popup.card_number = t.toUpperCase()
            }
        }
    }
    CheckBox {
        objectName: "assign_box"
        text: UiTexts.lbl_assign_to_worker
        checked: popup.assign_to_worker
        Layout.fillWidth: true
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
                Layout.preferredWidth: 110
                verticalAlignment: Text.AlignVCenter
                color: ThemeMode.dark ? "#E8E8E8" : "#000000"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            ChoiceBox {
                id: worker_box
                objectName: "worker_box"
                Layout.fillWidth: true
                Layout.preferredHeight: 30
                onSelected: (value) => popup.choose(value)
                Component.onCompleted: popup.read_choices()
                Connections {
                    target: TagsState.worker_choices
                    function onReplaced() { popup.read_choices() }
                }
            }
        }
    }
    Gap { size: 10 }
    RowLayout {
        spacing: 10
        Layout.fillWidth: true
        Layout.preferredHeight: 30
        Layout.maximumHeight: 30
        PopupButton {
            objectName: "add_button"
            text: UiTexts.btn_add_tag
            Layout.preferredWidth: (popup.width - 38) / 2
            onClicked: popup.accept()
        }
        PopupButton {
            objectName: "cancel_button"
            visible: popup.cancel_available
            text: UiTexts.btn_cancel
            Layout.preferredWidth: (popup.width - 38) / 2
            onClicked: popup.cancel()
        }
    }
}
