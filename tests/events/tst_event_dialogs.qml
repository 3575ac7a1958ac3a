import QtQuick
import QtTest
import Vurnal.Globals
import Vurnal.Widgets
import Vurnal.Events

Item {
    id: root
    width: 1280
    height: 800

    Rectangle {
        anchors.fill: parent
        color: ThemeMode.dark ? "#333333" : "#CCCBC9"
    }
    Binding { target: WidgetTheme; property: "dark"; value: ThemeMode.dark }
    Binding { target: WidgetTheme; property: "accent"; value: Theme.accent }
    Binding { target: WidgetTheme; property: "text_on_accent"; value: Theme.accent_foreground }

    Item {
        id: host
        x: 235
        y: 20
        width: root.width - 235
        height: root.height - 20
        EventsPage {
            id: page
            page_width: host.width
            page_height: host.height
            main_window_width: root.width
            main_window_height: root.height
        }
    }

    readonly property var names: ["Anna Nowak", "Jan Kowalski"]

    function event(id, worker, tag, time, marker, extra) {
        const e = { id: id, worker: worker, worker_id: root.names.indexOf(worker) + 1, tag: tag, time: time, marker: marker }
        for (const k in extra || {}) e[k] = extra[k]
        return e
    }
    function stored_events() {
        return [
            root.event(3, "Jan Kowalski", "00000000B2", "2025-03-12T16:30:00Z", "Stop"),
            root.event(2, "Anna Nowak", "00000000A1", "2025-03-11T07:05:00Z", "Start", { source: "APP", model: -1 }),
            root.event(1, "Anna Nowak", "00000000A1", "2025-03-10T07:00:00Z", "NA_SIMPLE", { source: "APP", model: -1 }),
        ]
    }
    function sent(name) {
        return fixture.commands().filter((c) => c.name === name)
    }

    TestCase {
        name: "EventDialogs"
        when: windowShown

        function init() {
            EventsState.event_filter_index = 0
            EventsState.device_type_code = 563
            EventsState.start_date = EventsState.make_date(1, 3, 2025)
            EventsState.end_date = EventsState.make_date(31, 3, 2025)
            UiTexts.btn_cancel = "Anuluj"
            fixture.set_today(2025, 3, 14)
            fixture.set_workers(root.names)
            fixture.select_workers([0, 1])
            fixture.set_events(root.stored_events())
            EventsState.selected_event_row = -1
            fixture.commands()
        }
        function cleanup() {
            for (const d of [page.add_event_dialog, page.edit_event_dialog]) if (d) d.close()
        }

        function open_add() {
            mouseClick(page.add_button)
            const d = page.add_event_dialog
            verify(d)
            tryCompare(d, "opened", true)
            return d
        }
        function open_edit(row) {
            EventsState.selected_event_row = row
            mouseClick(page.edit_button)
            const d = page.edit_event_dialog
            verify(d)
            tryCompare(d, "opened", true)
            return d
        }
        function set_time(d, hour, minute) {
            d.time_fields.hour_field.set_value(hour)
            d.time_fields.minute_field.set_value(minute)
        }

        function test_add_starts_from_today_without_a_selected_row() {
            const d = open_add()
            compare(d.worker_box.current_value, "")
            compare(d.card_box.current_value, "")
            compare(d.day_box.current_value, "14")
            compare(d.month_box.current_value, "Marzec")
            compare(d.year_box.current_value, "2025")
            compare(d.device_type_box.current_value, "M563x")
            compare(d.event_type_box.current_value, "Przerwa")
            compare(d.time_fields.hour_field.text, "12")
            compare(d.time_fields.minute_field.text, "00")
            verify(d.time_fields.hour_field.has_focus || d.key_scope.activeFocus)
        }

        function test_add_from_a_selected_row_and_a_valid_add() {
            EventsState.selected_event_row = 0
            const d = open_add()
            compare(d.worker_box.current_value, "Jan Kowalski")
            compare(d.card_box.current_value, "00000000B2")
            compare(d.day_box.current_value, "12")
            compare(d.event_type_box.current_value, "Stop")
            compare(sent("GetTagsForWorker").length, 1)
            set_time(d, "7", "5")
            keyClick(Qt.Key_Return)
            const added = sent("AddEvent")
            compare(added.length, 1)
            compare([added[0].worker, added[0].token, added[0].marker, added[0].event_type, added[0].time],
                    ["Jan Kowalski", "00000000B2", "Stop", "RFID", "2025-03-12T07:05:00Z"])
            tryCompare(page, "add_event_dialog", null)
        }

        // Nothing is sent and the dialog stays open, the offending fields framed.
        function test_add_refuses_what_cannot_be_stored_data() {
            return [
                { tag: "both times empty", hour: "", minute: "", day: 3, month: 2, card: "00000000A1",
                  frames: ["hour", "minute"] },
                { tag: "hour 24", hour: "24", minute: "00", day: 3, month: 2, card: "00000000A1", frames: ["hour"] },
                { tag: "minute 60", hour: "23", minute: "60", day: 3, month: 2, card: "00000000A1", frames: ["minute"] },
                { tag: "31 April", hour: "8", minute: "0", day: 31, month: 3, card: "00000000A1", frames: ["date"] },
                { tag: "29 February 2025", hour: "8", minute: "0", day: 29, month: 1, card: "00000000A1", frames: ["date"] },
                { tag: "no card", hour: "8", minute: "0", day: 3, month: 2, card: "", frames: ["card"] },
            ]
        }
        function test_add_refuses_what_cannot_be_stored(data) {
            const d = open_add()
            d.day_box.pick(data.day - 1)
            d.month_box.pick(data.month)
            d.tag = data.card
            set_time(d, data.hour, data.minute)
            mouseClick(d.confirm_button)
            compare(sent("AddEvent"), [])
            verify(d.opened)
            compare(d.time_fields.hour_error, data.frames.indexOf("hour") >= 0)
            compare(d.time_fields.minute_error, data.frames.indexOf("minute") >= 0)
            compare(d.date_invalid, data.frames.indexOf("date") >= 0)
            compare(d.tag_missing, data.frames.indexOf("card") >= 0)
        }

        function test_time_fields_keep_two_characters() {
            const d = open_add()
            const hour = d.time_fields.hour_field
            hour.set_value("")
            mouseClick(hour)
            keyClick(Qt.Key_1)
            keyClick(Qt.Key_2)
            keyClick(Qt.Key_3)
            compare(hour.text, "12")
            compare(d.time_fields.hour_text, "12")
        }

        function test_device_type_picks_the_event_type_list() {
            const d = open_add()
            d.device_type_box.pick(0)
            compare(d.event_type_box.model, ["Start/Stop"])
            compare(d.event_type_box.current_value, "Start/Stop")
            d.device_type_box.pick(1)
            compare(d.event_type_box.current_index, 0)
            compare(d.event_type_box.current_value, "Przerwa")
            d.event_type_box.pick(3)
            d.tag = "00000000A1"
            set_time(d, "9", "15")
            keyClick(Qt.Key_Return)
            compare(sent("AddEvent")[0].marker, "Remote")
        }

        // Picking a worker asks for his cards and takes the first, also when it
        // equals the card taken for the previous pick.
        function test_worker_pick_takes_the_workers_first_card() {
            EventsState.selected_event_row = 0   // Jan's card is in the form
            const d = open_add()
            fixture.commands()
            d.worker_box.pick(0)
            compare(d.worker_box.current_value, "Anna Nowak")
            compare(sent("GetTagsForWorker")[0].worker, "Anna Nowak")
            fixture.answer_worker_tags(["00000000A1", "00000000A9"])
            compare(d.card_box.current_value, "00000000A1")
            compare(d.card_box.model, ["00000000A1", "00000000A9"])
            d.card_box.pick(1)
            compare(d.card_box.current_value, "00000000A9")
            // Jan again, then Anna again: her first card returns though it did not change.
            d.worker_box.pick(1)
            fixture.answer_worker_tags(["00000000B2"])
            compare(d.card_box.current_value, "00000000B2")
            d.tag = "00000000B2"
            d.worker_box.pick(0)
            EventsState.form_tag_text = "00000000A1"   // the last card taken, as before
            fixture.answer_worker_tags(["00000000A1"])
            compare(d.card_box.current_value, "00000000A1")
            // A worker without cards leaves no card.
            d.worker_box.pick(1)
            fixture.answer_worker_tags([])
            compare(d.card_box.current_value, "")
        }

        // The row's worker's cards are asked for at opening; the user picks
        // another worker before that answer comes. The late answer is dropped
        // and the event goes out with the picked worker's card and id.
        function test_late_card_answer_of_the_previous_worker_is_dropped() {
            EventsState.selected_event_row = 0   // Jan's row
            const d = open_add()
            const asked_at_opening = sent("GetTagsForWorker")
            compare(asked_at_opening.length, 1)
            compare(asked_at_opening[0].worker_id, 2)
            d.worker_box.pick(0)
            const asked_at_pick = sent("GetTagsForWorker")
            compare(asked_at_pick.length, 1)
            compare([asked_at_pick[0].worker, asked_at_pick[0].worker_id], ["Anna Nowak", 1])
            verify(asked_at_pick[0].request > asked_at_opening[0].request)

            const cards_before = d.card_box.model
            fixture.answer_worker_tags_to(asked_at_opening[0].request, ["00000000B2", "00000000B7"])
            compare(d.card_box.model, cards_before)
            verify(d.awaiting_card)
            fixture.answer_worker_tags_to(asked_at_pick[0].request, ["00000000A1"])
            compare(d.card_box.current_value, "00000000A1")
            // An answer to the first question after the second: dropped as well.
            fixture.answer_worker_tags_to(asked_at_opening[0].request, ["00000000B2"])
            compare(d.card_box.model, ["00000000A1"])
            set_time(d, "7", "5")
            keyClick(Qt.Key_Return)
            const added = sent("AddEvent")
            compare(added.length, 1)
            compare([added[0].worker, added[0].worker_id, added[0].token], ["Anna Nowak", 1, "00000000A1"])
        }

        // Escape closes without sending; where a language leaves the cancel
        // text empty it sends like Return.
        function test_escape_data() {
            return [
                { tag: "add", kind: "add", cancel_text: "Anuluj", sends: 0 },
                { tag: "add without a cancel text", kind: "add", cancel_text: "", sends: 1 },
                { tag: "edit", kind: "edit", cancel_text: "Anuluj", sends: 0 },
                { tag: "edit without a cancel text", kind: "edit", cancel_text: "", sends: 1 },
            ]
        }
        function test_escape(data) {
            UiTexts.btn_cancel = data.cancel_text
            EventsState.selected_event_row = 0
            const d = data.kind === "add" ? open_add() : open_edit(0)
            set_time(d, "7", "5")
            keyClick(Qt.Key_Escape)
            tryCompare(page, data.kind + "_event_dialog", null)
            const command = sent(data.kind === "add" ? "AddEvent" : "EditEvent")
            compare(command.length, data.sends)
            if (data.sends) compare(command[0].time, "2025-03-12T07:05:00Z")
        }

        function test_a_second_click_leaves_one_dialog() {
            const first = open_add()
            // The page beneath the modal dialog takes no click: the one dialog stays.
            mouseClick(page.add_button)
            compare(page.add_event_dialog, first)
            verify(first.opened)
            // Opening it again replaces it.
            page.open_add_event_dialog()
            const second = page.add_event_dialog
            verify(second !== first)
            tryCompare(second, "opened", true)
            verify(!first.opened)
        }

        function test_edit_is_prefilled_and_saves_the_event_it_opened_for() {
            const d = open_edit(0)
            compare(d.worker_field.text, "Jan Kowalski")
            compare(d.card_field.text, "00000000B2")
            compare(d.device_type_field.text, "M563x")
            compare(d.type_loader.item.current_value, "Stop")
            compare([d.day_box.current_value, d.month_box.current_value, d.year_box.current_value], ["12", "Marzec", "2025"])
            compare([d.time_fields.hour_field.text, d.time_fields.minute_field.text], ["16", "30"])
            // Another row is clicked and the table sorted under the open dialog.
            EventsState.selected_event_row = 2
            EventsState.sort_events(2, true)
            d.type_loader.item.pick(0)
            d.day_box.pick(0)
            keyClick(Qt.Key_Return)
            const edited = sent("EditEvent")
            compare(edited.length, 1)
            compare([edited[0].id, edited[0].worker, edited[0].token, edited[0].event_type, edited[0].time, edited[0].marker],
                    [3, "Jan Kowalski", "00000000B2", "RFID", "2025-03-01T16:30:00Z", "Break"])
            tryCompare(page, "edit_event_dialog", null)
        }

        function test_fields_are_named_by_their_placeholders() {
            const d = open_edit(0)
            compare(d.card_field.Accessible.name, "ID karty")
            compare(d.time_fields.hour_field.Accessible.name, "GG")
            compare(d.time_fields.minute_field.Accessible.name, "MM")
            compare(d.time_fields.colon.Accessible.role, Accessible.StaticText)
            compare(d.day_box.Accessible.role, Accessible.ComboBox)
            compare(d.day_box.Accessible.name, "12")
        }

        function test_edit_of_a_swipe_keeps_its_type() {
            EventsState.device_type_code = 562   // the simple scheme lists the swipe alone
            fixture.set_events(root.stored_events())
            compare(EventsState.event_rows.count, 1)
            fixture.commands()
            const d = open_edit(0)
            compare(d.device_type_field.text, "M562x / M572x")
            compare(d.type_loader.item.text, "Start/Stop")
            verify(d.type_loader.item.read_only)
            // The codes sent are the program's own, whatever a language file lists.
            const codes = UiTexts.event_type_codes
            UiTexts.event_type_codes = ["Przerwa", "Stop", "Start", "Wyjście", "Start/Stop"]
            keyClick(Qt.Key_Return)
            UiTexts.event_type_codes = codes
            compare(sent("EditEvent")[0].marker, "NA")
        }

        function test_edit_refuses_an_impossible_date_and_time() {
            const d = open_edit(1)
            d.day_box.pick(30)
            d.month_box.pick(1)
            keyClick(Qt.Key_Return)
            verify(d.date_invalid)
            d.day_box.pick(27)
            d.time_fields.minute_field.set_value("75")
            keyClick(Qt.Key_Return)
            verify(d.time_fields.minute_error)
            compare(sent("EditEvent"), [])
            d.time_fields.minute_field.set_value("59")
            keyClick(Qt.Key_Return)
            compare(sent("EditEvent")[0].time, "2025-02-28T07:59:00Z")
        }

        function test_edit_needs_an_editable_row() {
            EventsState.selected_event_row = -1
            verify(!page.edit_button.enabled)
            page.open_edit_event_dialog()
            compare(page.edit_event_dialog, null)
        }

        function test_screenshots() {
            EventsState.selected_event_row = 0
            for (const dark of [false, true]) {
                fixture.set_dark(dark)
                let d = open_add()
                d.tag = ""
                keyClick(Qt.Key_Return)   // the card's frame
                wait(250)
                verify(fixture.grab(page, "add-event-" + (dark ? "dark" : "light")) !== "")
                d.close()
                d = open_edit(0)
                wait(250)
                verify(fixture.grab(page, "edit-event-" + (dark ? "dark" : "light")) !== "")
                d.close()
            }
            fixture.set_dark(false)
        }
    }
}
