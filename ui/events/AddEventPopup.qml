import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// Records one clock event by hand: worker, card, recorder family, event type,
// date and time. The form starts from the add form the program prepared and
// is loaded again when it prepares a new one. Add checks the form and leaves
// the dialog open, with the offending fields framed, when the event could not
// be stored: an empty or impossible time, a date the month does not have, or
// no card (an event without a card would be listed nowhere).
DialogFrame {
    id: dialog

    // The form's values, taken from the add form until the user changes them.
    property string worker: EventsState.form_worker
    // The chosen worker's id (-1 for none): two workers may share the name.
    property int worker_id: EventsState.form_worker_id
    property string tag: EventsState.form_tag
    property int selected_day: EventsState.form_day
    property int year_offset: EventsState.form_year_index
    property int device_type_index: EventsState.form_device_type
    property bool hour_missing: false
    property bool minute_missing: false
    property bool hour_invalid: false
    property bool minute_invalid: false
    property bool date_invalid: false
    property bool tag_missing: false
    // A worker was picked and his first card is still to come.
    property bool awaiting_card: false

    readonly property var device_event_codes: device_type_index === 1 ? ["Break", "Stop", "Start", "Remote"] : ["NA"]
    readonly property var device_event_names: device_type_index === 1
        ? [type_option(0), type_option(1), type_option(2), type_option(3)]
        : [UiTexts.event_type_swipe]
    property var worker_choices: []
    property var card_choices: []
    readonly property int month_index: month_box.current_index

    readonly property alias worker_box: worker_box
    readonly property alias card_box: card_box
    readonly property alias device_type_box: device_type_box
    readonly property alias event_type_box: event_type_box
    readonly property alias day_box: day_box
    readonly property alias month_box: month_box
    readonly property alias year_box: year_box
    readonly property alias time_fields: time_fields
    readonly property alias worker_row: worker_row

    function type_option(i) {
        const list = UiTexts.event_type_options
        return i < list.length ? list[i] : ""
    }
    function texts_of(list_model) {
        const out = []
        for (let i = 0; i < list_model.count; ++i) out.push(list_model.get(i))
        return out
    }
    // A text read as a number: not a number counts as 0; the fraction is dropped.
    function to_int(text) {
        const v = Number(text)
        if (isNaN(v)) return 0
        return Math.max(-2147483648, Math.min(2147483647, Math.trunc(v)))
    }

    // A new preparation of the add form replaces what the form holds.
    function reload() {
        selected_day = EventsState.form_day
        month_box.current_index = EventsState.form_month_index
        year_offset = EventsState.form_year_index
        worker = EventsState.form_worker
        worker_id = EventsState.form_worker_id
        tag = EventsState.form_tag
        time_fields.load(EventsState.form_hour, EventsState.form_minute)
        device_type_index = EventsState.form_device_type
        event_type_box.current_index = EventsState.form_event_type
        hour_missing = minute_missing = hour_invalid = minute_invalid = date_invalid = tag_missing = false
        awaiting_card = false
    }

    // The worker at `index` of the choices, named by his id.
    function pick_worker(index, text) {
        const id = ReportsState.worker_ids.get(index)
        worker = text
        worker_id = id > 0 ? id : -1
        awaiting_card = true
        EventsState.form_tags_found = true
        EventsState.get_tags_for_worker(text, worker_id)
    }

    function add() {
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
        tag_missing = tag === "" || tag === "--"
        if (hour_missing || minute_missing || hour_invalid || minute_invalid || date_invalid || tag_missing) return
        const index = event_type_box.current_index
        const code = index >= 0 && index < device_event_codes.length ? device_event_codes[index] : ""
        const stamp = DateMath.event_datetime_string(year_offset, month_index, selected_day, hour, minute)
        EventsState.add_event([worker, tag, code, stamp, worker_id > 0 ? String(worker_id) : ""])
        close()
    }

    title: UiTexts.popup_add_event_title
    confirm_text: UiTexts.btn_add_event
    cancel_text: UiTexts.btn_cancel
    dark: ThemeMode.dark
    dark_button_background: Theme.dark_color_scheme

    onConfirm: add()
    onCancel: close()

    Component.onCompleted: {
        worker_choices = texts_of(EventsState.worker_names)
        card_choices = texts_of(EventsState.worker_tags)
    }

    Connections {
        target: EventsState
        function onForm_open_seqChanged() { dialog.reload() }
        // The cards of the picked worker arrived: his first card, whatever
        // card the form held before.
        function onForm_tags_foundChanged() {
            if (EventsState.form_tags_found || !dialog.awaiting_card) return
            dialog.awaiting_card = false
            dialog.tag = EventsState.form_tag_text
        }
    }
    Connections {
        target: EventsState.worker_names
        function onReplaced() { dialog.worker_choices = dialog.texts_of(EventsState.worker_names) }
    }
    Connections {
        target: EventsState.worker_tags
        function onReplaced() { dialog.card_choices = dialog.texts_of(EventsState.worker_tags) }
    }

    EventFormRow {
        id: worker_row
        width: dialog.content_width
        label_text: UiTexts.lbl_worker
        ChoiceBox {
            id: worker_box
            objectName: "worker_box"
            width: parent.width
            height: 30
            min_width: 0
            model: dialog.worker_choices
            current_index: -1
            value_follows_index: false
            current_value: dialog.worker
            onSelected: dialog.pick_worker(current_index, entry_text(current_index))
        }
    }
    EventFormRow {
        width: dialog.content_width
        label_text: UiTexts.lbl_tag
        Rectangle {
            anchors.fill: parent
            anchors.margins: -2
            radius: 5
            color: "transparent"
            border.width: 1
            border.color: dialog.tag_missing ? DialogLayout.warning_color : "transparent"
        }
        ChoiceBox {
            id: card_box
            objectName: "card_box"
            width: parent.width
            height: 30
            min_width: 0
            model: dialog.card_choices
            current_index: -1
            value_follows_index: false
            current_value: dialog.tag
            onSelected: dialog.tag = entry_text(current_index)
        }
    }
    EventFormRow {
        width: dialog.content_width
        label_text: UiTexts.lbl_device_type
        ChoiceBox {
            id: device_type_box
            objectName: "device_type_box"
            width: parent.width
            height: 30
            min_width: 0
            model: ["M562x / M572x", "M563x"]
            current_index: dialog.device_type_index
            onSelected: {
                dialog.device_type_index = current_index
                current_index = Qt.binding(() => dialog.device_type_index)
                event_type_box.current_index = 0
            }
        }
    }
    EventFormRow {
        width: dialog.content_width
        label_text: UiTexts.lbl_event_type
        ChoiceBox {
            id: event_type_box
            objectName: "event_type_box"
            width: parent.width
            height: 30
            min_width: 0
            model: dialog.device_event_names
            current_index: EventsState.form_event_type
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
                current_index: EventsState.form_month_index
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
            hour_start: EventsState.form_hour
            minute_start: EventsState.form_minute
            hour_error: dialog.hour_missing || dialog.hour_invalid
            minute_error: dialog.minute_missing || dialog.minute_invalid
        }
    }
}
