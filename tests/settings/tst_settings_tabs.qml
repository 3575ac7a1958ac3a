import QtQuick
import QtTest
import Vurnal.Globals
import Vurnal.Widgets
import Vurnal.Settings

// The four forms: what every control shows, writes and raises.
Item {
    id: root
    width: 1045
    height: 1400

    Rectangle {
        anchors.fill: parent
        color: ThemeMode.dark ? "#333333" : "#CCCBC9"
    }

    SettingsPage {
        id: page
        width: root.width
        height: root.height
    }

    // Stands in for the main window's popup counters.
    QtObject {
        id: window_stub
        property int update_starts: 0
        function start_app_update() { update_starts += 1 }
    }

    function calls_named(name) {
        return fixture.calls.filter((c) => c.name === name)
    }

    TestCase {
        name: "SettingsTabs"
        when: windowShown

        readonly property var system: page.system_tab
        readonly property var work: page.work_time_tab
        readonly property var reports: page.reports_tab
        readonly property var display: page.display_tab

        function init() {
            fixture.reset()
            page.reports_tab.left_margin_invalid = false
            page.reports_tab.right_margin_invalid = false
            page.reports_tab.top_margin_invalid = false
            page.reports_tab.bottom_margin_invalid = false
            page.work_time_tab.break_time_invalid = false
            page.work_time_tab.work_time_invalid = false
            page.work_time_tab.min_break_invalid = false
            page.system_tab.main_window = window_stub
            window_stub.update_starts = 0
            page.selected_tab = 0
            fixture.clear_calls()
        }

        // ---- choices ----

        function test_each_choice_stores_its_value_and_saves_once_data() {
            return [
                { tag: "auto update never", tab: 0, box: "auto_update_box", pick: 1, prop: "auto_update", value: false },
                { tag: "auto update startup", tab: 0, box: "auto_update_box", pick: 0, prop: "auto_update", value: true },
                { tag: "auto backup daily", tab: 0, box: "auto_backup_box", pick: 2, prop: "auto_backup_mode", value: 2 },
                { tag: "usb sync off", tab: 0, box: "sync_usb_box", pick: 1, prop: "auto_sync_usb", value: 1 },
                { tag: "wifi to program", tab: 0, box: "sync_wifi_box", pick: 1, prop: "time_sync_mode", value: 1 },
                { tag: "breaks counted", tab: 1, box: "count_break_box", pick: 0, prop: "count_break", value: true },
                { tag: "exits not counted", tab: 1, box: "count_remote_box", pick: 1, prop: "count_remote", value: false },
                { tag: "last name first", tab: 3, box: "name_order_box", pick: 1, prop: "name_order", value: 1 },
                { tag: "year first", tab: 3, box: "date_format_box", pick: 1, prop: "date_format", value: 1 },
                { tag: "month first", tab: 3, box: "date_format_box", pick: 2, prop: "date_format", value: 2 },
                { tag: "same index", tab: 3, box: "date_format_box", pick: 0, prop: "date_format", value: 0 }
            ]
        }
        function test_each_choice_stores_its_value_and_saves_once(data) {
            page.selected_tab = data.tab
            const box = page.tabs[data.tab][data.box]
            box.pick(data.pick)
            compare(SettingsState[data.prop], data.value)
            const saves = calls_named("save_settings")
            compare(saves.length, 1)
            compare(saves[0].state[data.prop], data.value, "stored before the save")
            compare(box.current_index, data.pick)
            // The box follows its setting again after the pick.
            SettingsState[data.prop] = typeof data.value === "boolean" ? !data.value : (data.value === 0 ? 1 : 0)
            verify(box.current_index !== data.pick)
        }

        function test_choices_show_the_stored_settings() {
            SettingsState.auto_sync_usb = 1
            SettingsState.time_sync_mode = 1
            SettingsState.auto_update = false
            compare(system.sync_usb_box.current_value, "Nie")
            compare(system.sync_wifi_box.current_value, "Tylko do aplikacji")
            compare(system.auto_update_box.current_value, "Nie")
            SettingsState.date_format = 5
            compare(display.date_format_box.current_index, 5)
            compare(display.date_format_box.current_value, "")
        }

        function test_language_pick_only_raises_change_language() {
            const box = system.language_box
            compare(box.current_value, "Polski")
            compare(box.model, ["English", "Polski"])
            box.pick(0)
            compare(calls_named("change_language").map((c) => c.args), [[0]])
            compare(calls_named("save_settings").length, 0)
            // The handler (absent here) sets the index; the box follows it.
            compare(box.current_index, 1)
            UiTexts.language_name = "English"
            compare(box.current_value, "English")
            fixture.set_languages(["Deutsch", "English", "Polski"], 2)
            compare(box.model, ["Deutsch", "English", "Polski"])
            compare(box.current_index, 2)
        }

        function test_backup_before_import_is_fixed() {
            const box = system.backup_before_import_box
            SettingsState.backup_before_import = false
            compare(box.current_value, "Tak (zalecane)")
            verify(!box.enabled)
            mouseClick(box)
            verify(!box.expanded)
            box.pick(1)
            compare(box.current_index, 0)
            compare(fixture.calls.length, 0)
        }

        // ---- buttons and texts of the system tab ----

        function test_buttons_raise_their_callbacks_data() {
            return [
                { tag: "export db", button: "export_db_button", call: "settings_action_a" },
                { tag: "import db", button: "import_db_button", call: "settings_action_b" },
                { tag: "restore", button: "restore_backup_button", call: "settings_action_c" },
                { tag: "export workers", button: "export_workers_button", call: "export_workers" },
                { tag: "import workers", button: "import_workers_button", call: "import_workers" },
                { tag: "import old", button: "import_workers_old_button", call: "import_workers_old" },
                { tag: "export logs", button: "export_logs_button", call: "export_logs" }
            ]
        }
        function test_buttons_raise_their_callbacks(data) {
            mouseClick(system[data.button])
            compare(fixture.calls.map((c) => c.name), [data.call])
        }

        function test_button_rows_keep_their_sizes() {
            compare([system.export_db_button.x, system.import_db_button.x, system.restore_backup_button.x], [0, 170, 340])
            compare([system.export_db_button.width, system.restore_backup_button.width, system.export_logs_button.width],
                    [160, 220, 220])
        }

        function test_counts_follow_the_database_figures() {
            compare(system.worker_count_text.text, "Ilość pracowników: 0")
            compare(system.last_event_text.text, "Ostatnie zdarzenie: \u2014")
            SettingsState.db_worker_count = 1234
            SettingsState.db_tag_count = 7
            SettingsState.db_event_count = 100000
            SettingsState.last_event_text = "PN   05-02-2024   08:00"
            compare(system.worker_count_text.text, "Ilość pracowników: 1234")
            compare(system.tag_count_text.text, "Ilość znaczników: 7")
            compare(system.event_count_text.text, "Ilość zdarzeń: 100000")
            compare(system.last_event_text.text, "Ostatnie zdarzenie: PN   05-02-2024   08:00")
        }

        function test_update_states_data() {
            return [
                { tag: "checking", flag: true, available: false, status: "", missing: false,
                  busy: true, shown: "", server: "Serwer aktualizacji działa poprawnie", bold: false, check: false },
                { tag: "current", flag: false, available: false, status: "", missing: false,
                  busy: false, shown: "aplikacja aktualna", server: "Serwer aktualizacji działa poprawnie", bold: false, check: true },
                { tag: "newer", flag: false, available: true, status: "", missing: false,
                  busy: false, shown: "dostępna nowsza wersja", server: "Serwer aktualizacji działa poprawnie", bold: false, check: true },
                { tag: "failed after newer", flag: false, available: true, status: "Nie udalo sie sprawdzic aktualizacji: timeout",
                  missing: false, busy: false, shown: "dostępna nowsza wersja",
                  server: "Nie udalo sie sprawdzic aktualizacji: timeout", bold: true, check: true },
                { tag: "spaces", flag: false, available: false, status: "  ", missing: false,
                  busy: false, shown: "aplikacja aktualna", server: "  ", bold: true, check: true },
                { tag: "no service", flag: false, available: false, status: "Nie skonfigurowano serwera aktualizacji",
                  missing: true, busy: false, shown: "", server: "Nie skonfigurowano serwera aktualizacji", bold: false, check: false }
            ]
        }
        function test_update_states(data) {
            AppUpdateState.server_flag = data.flag
            AppUpdateState.update_available = data.available
            AppUpdateState.server_status_text = data.status
            AppUpdateState.update_service_missing = data.missing
            compare(system.version_text.text, "4.1.22")
            compare(system.busy_indicator.active, data.busy)
            if (data.busy) {
                compare(system.busy_indicator.item.width, 18)
                compare(system.busy_indicator.item.indeterminate, true)
            }
            compare(system.update_status.active, data.shown !== "")
            if (data.shown !== "") {
                compare(system.update_status.item.text, data.shown)
                compare(system.update_status.item.color, data.available ? Qt.color("#FF5722") : Qt.color("#4CAF50"))
            }
            compare(system.server_status.text, data.server)
            compare(system.server_status.font.weight, data.bold ? 700 : 400)
            if (data.bold) compare(system.server_status.color, Qt.color("#FF5722"))
            compare(system.check_button.enabled, data.check)
            compare(system.check_button.opacity, data.check ? 1.0 : 0.45)
            compare(system.update_button.enabled, data.available)
            compare(system.update_button.highlighted, data.available)
            // Both buttons end at the right edge of their rows.
            compare(system.update_button.x + 220, system.content_width)
            compare(system.check_button.x + 220, system.content_width)
        }

        function test_check_button_raises_the_check_only_while_enabled() {
            mouseClick(system.check_button)
            AppUpdateState.server_flag = true
            mouseClick(system.check_button)
            compare(fixture.calls.map((c) => c.name), ["check_app_update"])
        }

        function test_update_button_starts_the_update_only_while_enabled() {
            mouseClick(system.update_button)
            compare(window_stub.update_starts, 0, "disabled without a newer version")
            AppUpdateState.update_available = true
            mouseClick(system.update_button)
            compare(window_stub.update_starts, 1)
        }

        function test_small_button_shades() {
            AppUpdateState.update_available = true
            const b = system.update_button
            compare(b.base_color, Qt.rgba(241 / 255, 185 / 255, 176 / 255, 1))
            mouseMove(b, 10, 10)
            tryCompare(b, "hovered", true)
            compare(b.face_color, WidgetTheme.darkened(b.base_color, 0.08))
            mousePress(b, 10, 10)
            compare(b.face_color, WidgetTheme.darkened(b.base_color, 0.2))
            mouseRelease(b, 10, 10)
            mouseMove(root, 1, 1)
        }

        // ---- titles and geometry ----

        function test_sections_without_title_text_lose_their_title() {
            const keys = ["section_language", "section_software", "section_database", "section_export_import",
                          "section_diagnostics", "section_time_sync", "section_breaks", "section_reporting",
                          "section_company", "section_pdf_print", "section_worker_identity", "section_date_format"]
            const sections = system.sections.concat(work.sections, reports.sections, display.sections)
            compare(sections.length, keys.length)
            for (let i = 0; i < keys.length; ++i) {
                const s = sections[i]
                verify(s.title_item.active, keys[i])
                const with_title = s.height
                const title_height = s.title_height
                verify(title_height > 0 && title_height <= 50)
                UiTexts[keys[i]] = ""
                verify(!s.title_item.active, keys[i])
                compare(s.card.y, 5, keys[i])
                compare(s.height, with_title - title_height - s.title_spacing, keys[i])
                UiTexts[keys[i]] = "Tytuł"
                verify(s.title_item.active, keys[i])
                compare(s.card.y, 5 + s.title_height + s.title_spacing, keys[i])
            }
        }

        function test_rows_follow_the_tab_width() {
            root.width = 1000
            for (const form of page.tabs) {
                compare(form.width, 1000)
                for (const s of form.sections) {
                    compare(s.mapToItem(form, 0, 0).x, 10)
                    compare(s.width, 980)
                    compare(s.card.width, 970)
                }
            }
            compare(display.date_format_box.width, 706)
            compare(display.date_format_box.mapToItem(display.sections[1].card, 0, 0).x, 7 + 250)
            compare(work.count_break_box.mapToItem(work.sections[0].card, 0, 0).x, 7 + 370)
            compare(work.break_time_frame.width, 200)
            compare(reports.company_name_field.width, 706)
            compare(reports.left_row.frame.width, 706)
            compare(system.language_box.width, 706)
            // The display tab's first title stands 2 above its card, the second 10.
            compare(display.sections[0].card.y - display.sections[0].title_height, 5 + 2)
            compare(display.sections[1].card.y - display.sections[1].title_height, 5 + 10)
            compare(display.sections[0].card.height, 44)
            compare(work.sections[0].card.height, 124)
            compare(reports.sections[1].card.height, 164)
            root.width = 1045
        }

        // ---- work-time tab ----

        function test_each_work_time_field_has_its_own_mark() {
            page.selected_tab = 1
            SettingsState.count_break = true
            work.break_time_field.set_value("181")
            compare(SettingsState.break_time, 181)
            verify(work.break_time_frame.invalid)
            verify(!work.work_time_frame.invalid)
            work.work_time_field.set_value("8")
            verify(work.break_time_frame.invalid, "a valid working day leaves the break mark")
            work.min_break_field.set_value("24")
            compare(SettingsState.min_break_time, 24)
            verify(work.min_break_frame.invalid)
            verify(!work.work_time_frame.invalid)
            work.break_time_field.set_value("180")
            verify(!work.break_time_frame.invalid)
            verify(work.min_break_frame.invalid)
            compare(calls_named("save_settings").length, 4)
            compare(work.break_time_frame.border.color, Qt.color("transparent"))
            compare(work.min_break_frame.border.color, Qt.color("#FF5722"))
            verify(!work.break_warning_frame.invalid)
        }

        function test_work_time_numbers_data() {
            return [
                { tag: "empty break", field: "break_time_field", text: "", prop: "break_time", value: 0, mark: false },
                { tag: "working day 08", field: "work_time_field", text: "08", prop: "work_time", value: "8", mark: false },
                { tag: "working day 24", field: "work_time_field", text: "24", prop: "work_time", value: "24", mark: true },
                { tag: "empty working day", field: "work_time_field", text: "", prop: "work_time", value: "0", mark: false },
                { tag: "huge warning", field: "break_warning_field", text: "99999999999", prop: "max_break_warning",
                  value: 2147483647, mark: false },
                { tag: "rest 23", field: "min_break_field", text: "23", prop: "min_break_time", value: 23, mark: false }
            ]
        }
        function test_work_time_numbers(data) {
            SettingsState.count_break = true
            const field = work[data.field]
            field.set_value(data.text)
            compare(SettingsState[data.prop], data.value)
            compare(calls_named("save_settings").length, 1)
            const frame = work[data.field.replace("_field", "_frame")]
            compare(frame.invalid, data.mark)
        }

        function test_fields_take_digits_only_when_typing() {
            page.selected_tab = 1
            SettingsState.count_break = true
            const field = work.break_time_field
            mouseClick(field)
            keyClick(Qt.Key_A, Qt.ControlModifier)
            keyClick(Qt.Key_Delete)
            keyClick("1")
            keyClick("a")
            keyClick("2")
            compare(field.text, "12")
            compare(SettingsState.break_time, 12)
        }

        function test_breaks_not_counted_reset_the_length_before_the_save() {
            page.selected_tab = 1
            SettingsState.count_break = true
            SettingsState.break_time = 30
            work.break_time_field.set_value("200")
            verify(work.break_time_frame.invalid)
            fixture.clear_calls()
            work.count_break_box.pick(1)
            const saves = calls_named("save_settings")
            compare(saves.length, 1)
            compare(saves[0].state.count_break, false)
            compare(saves[0].state.break_time, 0)
            compare(SettingsState.break_time, 0)
            verify(!work.break_time_frame.invalid)
            compare(work.break_time_field.text, "0")
            verify(!work.break_time_field.enabled)
            work.count_break_box.pick(0)
            verify(work.break_time_field.enabled)
            compare(SettingsState.break_time, 0)
        }

        // ---- reports tab ----

        function test_company_edits_store_the_typed_text_and_save() {
            page.selected_tab = 2
            const field = reports.company_name_field
            compare(field.placeholder_text, "Nazwa firmy (max 48 znaków)")
            compare(reports.company_tin_field.placeholder_text, "dowolny ciąg (max 32 znaki)")
            compare(reports.company_addr2_field.placeholder_text, "Adres firmy (max 48 znaków)")
            field.set_value("Firma & Syn\t")
            compare(SettingsState.company_name, "Firma & Syn\t")
            compare(calls_named("save_settings").length, 1)
            // The handler's cleaned text replaces what the user typed.
            SettingsState.company_name = "Firma & Syn"
            compare(field.text, "Firma & Syn")
            compare(reports.company_addr_field.input_type, 0)
        }

        function test_margin_checks_data() {
            return [
                { tag: "empty", side: "left", text: "", invalid: true, stored: 10 },
                { tag: "0", side: "left", text: "0", invalid: false, stored: 0 },
                { tag: "20", side: "right", text: "20", invalid: false, stored: 20 },
                { tag: "21", side: "left", text: "21", invalid: true, stored: 10 },
                { tag: "05", side: "right", text: "05", invalid: false, stored: 5 },
                { tag: "top 30", side: "top", text: "30", invalid: false, stored: 30 },
                { tag: "top 31", side: "top", text: "31", invalid: true, stored: 10 },
                { tag: "bottom 21", side: "bottom", text: "21", invalid: false, stored: 21 },
                { tag: "set-value abc", side: "bottom", text: "abc", invalid: true, stored: 10 },
                { tag: "set-value 12.7", side: "left", text: "12.7", invalid: false, stored: 12 },
                { tag: "set-value -1", side: "left", text: "-1", invalid: true, stored: 10 }
            ]
        }
        function test_margin_checks(data) {
            page.selected_tab = 2
            const row = reports[data.side + "_row"]
            row.field.set_value(data.text)
            compare(row.invalid, data.invalid)
            compare(SettingsState.margins_flag, data.invalid)
            compare(row.frame.border.color, data.invalid ? Qt.color("#FF5722") : Qt.color("transparent"))
            compare(SettingsState["pdf_margin_" + data.side], data.stored)
            const saves = calls_named("save_pdf_margins").map((c) => c.args)
            if (data.invalid) {
                compare(saves.length, 0)
            } else {
                const expected = [10, 10, 10, 10]
                expected[["left", "right", "top", "bottom"].indexOf(data.side)] = data.stored
                compare(saves, [expected])
            }
            compare(calls_named("save_settings").length, 0)
        }

        function test_one_invalid_margin_keeps_the_flag_while_others_save() {
            page.selected_tab = 2
            reports.top_row.field.set_value("31")
            reports.left_row.field.set_value("7")
            compare(calls_named("save_pdf_margins").map((c) => c.args), [[7, 10, 10, 10]])
            verify(SettingsState.margins_flag)
            reports.top_row.field.set_value("3")
            verify(!SettingsState.margins_flag)
            compare(calls_named("save_pdf_margins").map((c) => c.args), [[7, 10, 10, 10], [7, 10, 3, 10]])
        }

        function test_margin_field_refuses_typed_letters() {
            page.selected_tab = 2
            const field = reports.left_row.field
            field.set_value("10")
            fixture.clear_calls()
            mouseClick(field)
            keyClick(Qt.Key_End)
            keyClick("x")
            compare(field.text, "10")
            compare(fixture.calls.length, 0)
        }
    }
}
