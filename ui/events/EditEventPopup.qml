import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// Corrects one clock event: its date, its time and, for a typed event, its
// type. The event is the one selected when the dialog opened (`edited_event`, a row
// of the events table): its id, worker, card and recorded kind are what Save
// sends, whatever row is selected by then. Save checks the form as Add does.
DialogFrame {
    id: dialog

    // The row of the events table the dialog corrects, taken at opening.
    property var edited_event: ({})
    // The edit form as the program prepared it: day, month - 1, year - 2020,
    // type index, typed (1) or not, a counter, hour and minute.
    readonly property var form: EventsState.detail_values
    property int selected_day: form[0]
    property int year_offset: form[2]
    property int event_type_index: form[3]
    property int device_type_index: form[4]
    property bool hour_missing: false
    property bool minute_missing: false
    property bool hour_invalid: false
    property bool minute_invalid: false
    property bool date_invalid: false
    property int seen_generation: form[5]
    readonly property int month_index: month_box.current_index
    // The codes are data, not texts: a language file changes only their names.
    readonly property var event_type_codes: ["Break", "Stop", "Start", "Remote", "NA"]

    readonly property alias worker_field: worker_field
    readonly property alias card_field: card_field
    readonly property alias device_type_field: device_type_field
    readonly property alias day_box: day_box
    readonly property alias month_box: month_box
    readonly property alias year_box: year_box
    readonly property alias time_fields: time_fields
    readonly property alias type_loader: type_loader

    function text_of(key) {
        return edited_event && edited_event[key] !== undefined ? String(edited_event[key]) : ""
    }
    function type_name(i) {
        const list = UiTexts.event_type_options
        return i >= 0 && i < list.length ? list[i] : ""
    }
    function to_int(text) {
        const v = Number(text)
        if (isNaN(v)) return 0
        return Math.max(-2147483648, Math.min(2147483647, Math.trunc(v)))
    }

    // A new preparation of the edit form replaces what the form holds.
    function reload() {
        const f = EventsState.detail_values
        selected_day = f[0]
        month_box.current_index = f[1]
        year_offset = f[2]
        time_fields.load(String(f[6]), String(f[7]))
        event_type_index = f[3]
        device_type_index = f[4]
        hour_missing = minute_missing = hour_invalid = minute_invalid = date_invalid = false
    }

    function save() {
        const hour_text = time_fields.hour_field.text
        const minute_text = time_fields.minute_field.text
        hour_missing = hour_text === ""
        minute_missing = minute_text === ""
        const hour = to_int(hour_text)
        const minute = to_int(minute_text)
        hour_invalid = !hour_missing && !(hour >= 0 && hour <= 23)
        minute_invalid = !minute_missing && !(minute >= 0 && minute <= 59)
        const month = month_index + 1
        const year = year_offset + 2020
        date_invalid = !(month >= 1 && month <= 12 && selected_day >= 1
                         && selected_day <= DateMath.days_in_month(month, year))
        if (hour_missing || minute_missing || hour_invalid || minute_invalid || date_invalid) return
        const code = event_type_index >= 0 && event_type_index < event_type_codes.length
            ? event_type_codes[event_type_index] : ""
        const stamp = DateMath.event_datetime_string(year_offset, month_index, selected_day, hour, minute)
        // Worker, card, id, recorded kind, (unused), time, event type code, worker id.
        EventsState.edit_event([text_of("worker"), text_of("card_token"), text_of("id"), text_of("kind"), "", stamp,
                                code, text_of("worker_id")])
        close()
    }

    title: UiTexts.popup_edit_event_title
    confirm_text: UiTexts.btn_save_event
    cancel_text: UiTexts.btn_cancel
    dark: ThemeMode.dark
    dark_button_background: Theme.dark_color_scheme

    onConfirm: save()
    onCancel: close()

    Connections {
        target: EventsState
        function onDetail_valuesChanged() {
            const generation = EventsState.detail_values[5]
            if (generation === dialog.seen_generation) return
            dialog.seen_generation = generation
            dialog.reload()
        }
    }

    EventFormRow {
        width: dialog.content_width
        label_text: UiTexts.lbl_worker
        TextFieldBox {
            id: worker_field
            objectName: "worker_field"
            width: Math.max(160, parent.width)
            height: 30
            read_only: true
            text: dialog.text_of("worker")
            placeholder_text: UiTexts.lbl_worker
        }
    }
    EventFormRow {
        width: dialog.content_width
        label_text: UiTexts.lbl_tag
        TextFieldBox {
            id: card_field
            objectName: "card_field"
            width: Math.max(160, parent.width)
            height: 30
            read_only: true
            text: dialog.text_of("card_token")
            placeholder_text: "ID karty"
        }
    }
    EventFormRow {
        width: dialog.content_width
        label_text: UiTexts.lbl_device_type
        TextFieldBox {
            id: device_type_field
            objectName: "device_type_field"
            width: Math.max(160, parent.width)
            height: 30
            read_only: true
            text: dialog.device_type_index === 1 ? "M563x" : "M562x / M572x"
        }
    }
    EventFormRow {
        width: dialog.content_width
        label_text: UiTexts.lbl_event_type
        // A swipe of a simple recorder keeps its type; other events may change it.
        Loader {
            id: type_loader
            width: Math.max(160, parent.width)
            height: 30
            sourceComponent: dialog.device_type_index === 1 ? type_choice : type_text
        }
        Component {
            id: type_text
            TextFieldBox {
                objectName: "event_type_field"
                width: Math.max(160, type_loader.width)
                height: 30
                read_only: true
                text: dialog.type_name(dialog.event_type_index)
            }
        }
        Component {
            id: type_choice
            ChoiceBox {
                objectName: "event_type_box"
                min_width: 0
                model: UiTexts.event_type_options
                current_index: dialog.event_type_index
                onSelected: {
                    dialog.event_type_index = current_index
                    current_index = Qt.binding(() => dialog.event_type_index)
                }
            }
        }
    }
    EventFormRow {
        width: dialog.content_width
        label_text: UiTexts.lbl_date
        Item {
            id: date_group
            anchors.fill: parent
            // The month's name takes the room the day's and year's digits leave.
            readonly property real day_width: Math.round((width - 8) * 0.25)
            readonly property real year_width: Math.round((width - 8) * 0.28)
            readonly property real month_width: width - 8 - day_width - year_width
            Rectangle {
                anchors.fill: parent
                anchors.margins: -2
                radius: 5
                color: "transparent"
                border.width: 1
                border.color: dialog.date_invalid ? DialogLayout.warning_color : "transparent"
            }
            ChoiceBox {
                id: day_box
                objectName: "day_box"
                x: 0
                width: date_group.day_width
                height: 30
                min_width: 0
                model: DateMath.event_day_choices()
                current_index: dialog.selected_day - 1
                onSelected: {
                    dialog.selected_day = dialog.to_int(entry_text(current_index))
                    current_index = Qt.binding(() => dialog.selected_day - 1)
                }
            }
            ChoiceBox {
                id: month_box
                objectName: "month_box"
                x: date_group.day_width + 4
                width: date_group.month_width
                height: 30
                min_width: 0
                model: UiTexts.month_names
                current_index: dialog.form[1]
            }
            ChoiceBox {
                id: year_box
                objectName: "year_box"
                x: date_group.day_width + date_group.month_width + 8
                width: date_group.year_width
                height: 30
                min_width: 0
                model: DateMath.event_year_choices()
                current_index: dialog.year_offset
                onSelected: {
                    dialog.year_offset = dialog.to_int(entry_text(current_index)) - 2020
                    current_index = Qt.binding(() => dialog.year_offset)
                }
            }
        }
    }
    EventFormRow {
        width: dialog.content_width
        label_text: UiTexts.lbl_hour
        EventTimeFields {
            id: time_fields
            width: parent.width
            hour_start: String(dialog.form[6])
            minute_start: String(dialog.form[7])
            hour_error: dialog.hour_missing || dialog.hour_invalid
            minute_error: dialog.minute_missing || dialog.minute_invalid
        }
    }
}
