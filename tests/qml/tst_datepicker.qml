import QtQuick
import QtTest
import Vurnal.Widgets

Item {
    id: scene
    width: 600
    height: 800

    Component {
        id: picker_component
        DatePicker {}
    }
    Component {
        id: popup_component
        DatePickerPopup {}
    }
    Component {
        id: spy_component
        SignalSpy {}
    }

    TestCase {
        name: "DateMath"

        function test_days_in_month_data() {
            return [
                { tag: "February of a year divisible by 400", month: 2, year: 2000, days: 29 },
                { tag: "February of a leap year", month: 2, year: 2024, days: 29 },
                { tag: "February of a common year", month: 2, year: 2023, days: 28 },
                { tag: "February of a century year", month: 2, year: 2100, days: 28 },
                { tag: "thirty-day month", month: 11, year: 2025, days: 30 },
                { tag: "thirty-one-day month", month: 12, year: 2025, days: 31 },
            ]
        }
        function test_days_in_month(data) {
            compare(DateMath.days_in_month(data.month, data.year), data.days)
        }

        function test_first_weekday_data() {
            return [
                { tag: "1 January 2001 is a Monday", month: 1, year: 2001, column: 0 },
                { tag: "1 February 2026 is a Sunday", month: 2, year: 2026, column: 6 },
                { tag: "1 March 2024 is a Friday", month: 3, year: 2024, column: 4 },
                { tag: "1 March 2026 is a Sunday", month: 3, year: 2026, column: 6 },
            ]
        }
        function test_first_weekday(data) {
            compare(DateMath.first_weekday(data.month, data.year), data.column)
        }

        function test_first_weekday_and_length_of_every_month_of_the_year_list() {
            for (let y = 2000; y <= 2099; ++y) {
                for (let m = 1; m <= 12; ++m) {
                    const expected = (new Date(y, m - 1, 1).getDay() + 6) % 7
                    compare(DateMath.first_weekday(m, y), expected, "first weekday " + m + "/" + y)
                    compare(DateMath.days_in_month(m, y), new Date(y, m, 0).getDate(), "length " + m + "/" + y)
                }
            }
        }

        function test_format_date_data() {
            return [
                { tag: "day first", format: 0, text: "05.03.2025" },
                { tag: "year first", format: 1, text: "2025.03.05" },
                { tag: "month first", format: 2, text: "03.05.2025" },
                { tag: "unknown format gives day first", format: 7, text: "05.03.2025" },
            ]
        }
        function test_format_date(data) {
            compare(DateMath.format_date(5, 3, 2025, data.format), data.text)
            compare(DateMath.format_date(12, 11, 2025, 0), "12.11.2025")
        }

        function test_event_datetime_string_data() {
            return [
                { tag: "a morning in March", args: [5, 2, 7, 8, 30], text: "2025-03-07T08:30:00Z" },
                { tag: "the last minute of the list", args: [15, 11, 31, 23, 59], text: "2035-12-31T23:59:00Z" },
                { tag: "no calendar check", args: [5, 1, 31, 0, 0], text: "2025-02-31T00:00:00Z" },
                { tag: "no range check", args: [5, 8, 1, 24, 75], text: "2025-09-01T24:75:00Z" },
                { tag: "one zero before a negative value", args: [5, 9, 1, -1, -5], text: "2025-10-01T0-1:0-5:00Z" },
                { tag: "a year text that was not a number", args: [-2020, 0, 1, 7, 5], text: "0-01-01T07:05:00Z" },
            ]
        }
        function test_event_datetime_string(data) {
            const a = data.args
            compare(DateMath.event_datetime_string(a[0], a[1], a[2], a[3], a[4]), data.text)
        }

        function test_event_day_and_year_lists() {
            const days = DateMath.event_day_choices()
            compare(days.length, 31)
            compare([days[0], days[8], days[30]], ["1", "9", "31"])
            const years = DateMath.event_year_choices()
            compare(years.length, 16)
            compare([years[0], years[15]], ["2020", "2035"])
            compare(DateMath.format_date(5, 3, 2025, 0, "-"), "05-03-2025")
        }

        function test_year_choices() {
            const years = DateMath.year_choices()
            compare(years.length, 100)
            compare(years[0], "2000")
            compare(years[20], "2020")
            compare(years[99], "2099")
        }
    }

    TestCase {
        name: "DatePicker"
        when: windowShown

        function create(day, month, year) {
            const picker = createTemporaryObject(picker_component, scene, { day: day, month: month, year: year })
            verify(picker)
            return picker
        }
        function spy(target, signal_name) {
            return createTemporaryObject(spy_component, scene, { target: target, signalName: signal_name })
        }
        function cell_of_day(picker, day) {
            for (let i = 0; i < 42; ++i) {
                const cell = picker.day_cells.itemAt(i)
                if (cell.day_number === day) return cell
            }
            return null
        }

        function test_grid_places_days_without_neighbouring_months() {
            const picker = create(5, 3, 2026)
            compare(picker.first_weekday, 6)
            for (let i = 0; i < 6; ++i) compare(picker.day_cells.itemAt(i).day_number, 0)
            compare(picker.cell_at(0, 6).day_number, 1)
            compare(picker.cell_at(5, 1).day_number, 31)
            compare(picker.cell_at(5, 2).day_number, 0)
            compare(picker.cell_at(5, 2).label.text, "")
            verify(cell_of_day(picker, 5).is_picked)
            compare(picker.preview_text, "05.03.2026")
        }

        function test_grid_geometry() {
            const picker = create(15, 3, 2025)
            compare(picker.width, 392)
            fuzzyCompare(picker.cell_width, 380 / 7, 0.001)
            const last = picker.cell_at(5, 6)
            fuzzyCompare(last.x + last.width, 392, 0.001)
            compare(last.y, 5 * 36)
            compare(last.height, 34)
            // Day numbers stand right, 6 px before the cell's edge.
            const cell = cell_of_day(picker, 15)
            compare(cell.label.horizontalAlignment, Text.AlignRight)
            fuzzyCompare(cell.label.width, cell.width - 6, 0.001)
        }

        function test_accessible_roles_and_labels() {
            const picker = create(5, 3, 2026)
            compare(picker.year_choice.Accessible.role, Accessible.ComboBox)
            compare(picker.year_choice.Accessible.name, "2026")
            compare(picker.month_choice.Accessible.role, Accessible.ComboBox)
            compare(picker.month_choice.Accessible.name, "Marzec")
            const label = picker.cell_at(0, 6).label
            compare(label.Accessible.role, Accessible.StaticText)
            compare(label.Accessible.name, "1")
            compare(picker.cell_at(0, 0).label.Accessible.name, "")
        }

        function test_month_choice_cuts_day_to_month_length() {
            const picker = create(31, 1, 2024)
            picker.month_choice.pick(1)
            compare([picker.picked_day, picker.picked_month, picker.picked_year], [29, 2, 2024])
            compare(picker.month_choice.current_index, 1)
            picker.month_choice.pick(0)
            compare([picker.picked_day, picker.picked_month, picker.picked_year], [29, 1, 2024])
            compare(picker.month_choice.current_value, "Styczeń")
        }

        function test_year_choice_keeps_day_and_month() {
            const picker = create(15, 3, 2025)
            picker.year_choice.pick(30)
            compare([picker.picked_day, picker.picked_month, picker.picked_year], [15, 3, 2030])
            compare(picker.year_choice.current_value, "2030")

            const leap = create(29, 2, 2024)
            leap.year_choice.pick(25)
            compare([leap.picked_day, leap.picked_month, leap.picked_year], [28, 2, 2025])
        }

        function test_month_change_moves_picked_date_into_shown_month() {
            const picker = create(10, 6, 2025)
            picker.choose_month(7)
            compare(picker.shown_month, 8)
            compare([picker.picked_day, picker.picked_month], [10, 8])
            verify(cell_of_day(picker, 10).is_picked)
        }

        function test_clicking_cells() {
            const picker = create(1, 4, 2025)
            const target = cell_of_day(picker, 18)
            mouseClick(target)
            compare(picker.picked_day, 18)
            verify(target.is_picked)
            verify(!cell_of_day(picker, 1).is_picked)

            const empty = picker.day_cells.itemAt(0)
            compare(empty.day_number, 0)
            mouseMove(empty)
            verify(!empty.hovered)
            mouseClick(empty)
            compare(picker.picked_day, 18)
        }

        function test_follows_the_host_date_and_drops_an_unconfirmed_pick() {
            const picker = create(3, 5, 2025)
            picker.pick_day(9)
            picker.choose_month(7)
            compare([picker.shown_month, picker.picked_day, picker.picked_month], [8, 9, 8])
            // Another writer changes the host's date while the picker is open.
            picker.day = 11
            compare([picker.picked_day, picker.picked_month, picker.picked_year], [11, 5, 2025])
            compare([picker.shown_month, picker.shown_year], [5, 2025])
            picker.month = 2
            picker.year = 2024
            compare([picker.picked_day, picker.picked_month, picker.picked_year], [11, 2, 2024])
            compare(picker.month_choice.current_value, "Luty")
            compare(picker.year_choice.current_value, "2024")
            verify(cell_of_day(picker, 11).is_picked)
        }

        // The day grid by keys alone: Tab reaches it after the month, the
        // arrows move the pick by a day or a week within the month, the focus
        // frame sits on the picked day and Return chooses it.
        function test_day_grid_by_keys() {
            const popup = createTemporaryObject(popup_component, scene, { day: 2, month: 12, year: 2030 })
            const chosen = spy(popup, "date_chosen")
            popup.open()
            tryCompare(popup, "opened", true)
            const grid = popup.picker.day_grid
            verify(popup.picker.year_choice.activeFocus)
            keyClick(Qt.Key_Tab)
            verify(popup.picker.month_choice.activeFocus)
            keyClick(Qt.Key_Tab)
            verify(grid.activeFocus)
            const steps = [[Qt.Key_Right, 3], [Qt.Key_Down, 10], [Qt.Key_Up, 3], [Qt.Key_Up, 1], [Qt.Key_Left, 1],
                           [Qt.Key_Down, 8], [Qt.Key_Down, 15], [Qt.Key_Down, 22], [Qt.Key_Down, 29],
                           [Qt.Key_Down, 31], [Qt.Key_Right, 31], [Qt.Key_Left, 30]]
            for (const [key, day] of steps) {
                keyClick(key)
                compare(popup.picker.picked_day, day, "key " + key)
            }
            verify(cell_of_day(popup.picker, 30).is_picked)
            compare(chosen.count, 0)
            keyClick(Qt.Key_Return)
            compare(chosen.count, 1)
            compare(chosen.signalArguments[0][0], 30)
            compare(chosen.signalArguments[0][1], 12)
            compare(chosen.signalArguments[0][2], 2030)
        }

        function test_popup_hands_back_the_date() {
            const popup = createTemporaryObject(popup_component, scene, { day: 2, month: 12, year: 2030 })
            const chosen = spy(popup, "date_chosen")
            const dismissed = spy(popup, "dismissed")
            popup.open()
            tryCompare(popup, "opened", true)
            popup.take_focus()
            popup.picker.pick_day(24)
            keyClick(Qt.Key_Escape)
            compare(dismissed.count, 1)
            compare(chosen.count, 0)
            keyClick(Qt.Key_Return)
            compare(chosen.count, 1)
            compare(chosen.signalArguments[0][0], 24)
            compare(chosen.signalArguments[0][1], 12)
            compare(chosen.signalArguments[0][2], 2030)

            // Without a cancel text Escape chooses like Return.
            popup.cancel_text = ""
            verify(!popup.has_cancel)
            keyClick(Qt.Key_Escape)
            compare(dismissed.count, 1)
            compare(chosen.count, 2)
            mouseClick(popup.confirm_button)
            compare(chosen.count, 3)
        }
    }
}
