import QtQuick
// The module import brings in the C++ calendar helper (DateMath).
import Vurnal.Widgets

// The body of a date picker: the picked date, the year and month choices and
// the shown month's days. It edits its own copy of the host's date until the
// host takes `picked_*`; whenever the host's date changes, the copy and the
// shown month move to it and an unconfirmed pick is dropped.
Column {
    id: picker

    // The host's date.
    property int day: 1
    property int month: 1
    property int year: 2000
    // 1: year.month.day, 2: month.day.year, otherwise day.month.year
    property int date_format: 0

    property var month_names: ["Styczeń", "Luty", "Marzec", "Kwiecień", "Maj", "Czerwiec", "Lipiec",
                               "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"]
    property var day_short_names: ["Pn", "Wt", "Śr", "Cz", "Pt", "So", "Nd"]
    // Geometry: the height of a day cell and the gaps of the calendar.
    property real cell_height: 34
    property real cell_spacing: 2
    property real calendar_spacing: 4
    property real choice_row_height: 32

    property int shown_month: month
    property int shown_year: year
    property int picked_day: day
    property int picked_month: month
    property int picked_year: year
    readonly property int days_in_month: DateMath.days_in_month(shown_month, shown_year)
    readonly property int first_weekday: DateMath.first_weekday(shown_month, shown_year)
    readonly property int year_index: shown_year - 2000
    readonly property int month_index: shown_month - 1
    readonly property string preview_text: DateMath.format_date(picked_day, picked_month, picked_year, date_format)
    readonly property real cell_width: Math.max(0, (width - 6 * cell_spacing) / 7)

    readonly property alias preview: preview_text_item
    readonly property alias year_choice: year_box
    readonly property alias month_choice: month_box
    readonly property alias weekday_labels: weekday_repeater
    readonly property alias day_cells: cells
    readonly property alias day_grid: grid

    function pick_day(d) {
        if (d < 1) return
        picked_day = d
        picked_month = shown_month
        picked_year = shown_year
    }
    function choose_month(i) {
        shown_month = i + 1
        picked_month = shown_month
        picked_year = shown_year
        picked_day = Math.min(picked_day, days_in_month)
    }
    function choose_year(i) {
        shown_year = i + 2000
        picked_month = shown_month
        picked_year = shown_year
        picked_day = Math.min(picked_day, days_in_month)
    }
    // The host's date changed: show its month with that day picked.
    function follow_host() {
        shown_year = year
        shown_month = month
        picked_day = day
        picked_month = month
        picked_year = year
    }
    // Keyboard in the day grid: the pick moves by `delta` days within the
    // shown month (from its first day when the pick lies in another month).
    function move_pick(delta) {
        if (picked_month !== shown_month || picked_year !== shown_year) {
            pick_day(1)
            return
        }
        pick_day(Math.max(1, Math.min(days_in_month, picked_day + delta)))
    }
    function cell_at(row, column) {
        return cells.itemAt(row * 7 + column)
    }

    onDayChanged: follow_host()
    onMonthChanged: follow_host()
    onYearChanged: follow_host()

    width: 392
    spacing: 10

    Text {
        id: preview_text_item
        width: picker.width
        text: picker.preview_text
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignTop
        font.pixelSize: 17
        font.weight: 700
        color: WidgetTheme.dark ? "#E8E8E8" : "#000000"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Item {
        width: picker.width
        height: 10
    }

    Item {
        id: choice_row
        width: picker.width
        height: Math.max(picker.choice_row_height, year_box.implicitHeight, month_box.implicitHeight)

        ChoiceBox {
            id: year_box
            objectName: "year_box"
            x: 0
            width: (choice_row.width - 10) / 2
            height: choice_row.height
            min_width: 0
            model: DateMath.year_choices()
            current_index: picker.year_index
            onSelected: {
                picker.choose_year(current_index)
                current_index = Qt.binding(() => picker.year_index)
            }
        }
        ChoiceBox {
            id: month_box
            objectName: "month_box"
            x: year_box.width + 10
            width: (choice_row.width - 10) / 2
            height: choice_row.height
            min_width: 0
            model: picker.month_names
            current_index: picker.month_index
            onSelected: {
                picker.choose_month(current_index)
                current_index = Qt.binding(() => picker.month_index)
            }
        }
    }

    Column {
        id: calendar
        width: picker.width
        spacing: picker.calendar_spacing

        Row {
            id: weekday_row
            width: picker.width
            Repeater {
                id: weekday_repeater
                model: picker.day_short_names
                Text {
                    required property string modelData
                    width: weekday_row.width / Math.max(1, weekday_repeater.count)
                    text: modelData
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignTop
                    font.pixelSize: 11
                    color: WidgetTheme.dark ? "#9E9E9E" : "#000000"
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }

        // Tab reaches the grid after the month; the arrows move the pick a
        // day (Left, Right) or a week (Up, Down) and Return, left to the
        // dialog, chooses the picked day.
        Item {
            id: grid
            objectName: "day_grid"
            width: picker.width
            height: 6 * picker.cell_height + 5 * picker.cell_spacing
            activeFocusOnTab: true
            Accessible.role: Accessible.Table
            Accessible.name: picker.preview_text
            Accessible.focusable: true

            Keys.onPressed: (event) => {
                switch (event.key) {
                case Qt.Key_Left: picker.move_pick(-1); break
                case Qt.Key_Right: picker.move_pick(1); break
                case Qt.Key_Up: picker.move_pick(-7); break
                case Qt.Key_Down: picker.move_pick(7); break
                default: event.accepted = false; return
                }
                event.accepted = true
            }

            Repeater {
                id: cells
                model: 42
                DayCell {
                    required property int index
                    cell_index: index
                    x: (index % 7) * (picker.cell_width + picker.cell_spacing)
                    y: Math.floor(index / 7) * (picker.cell_height + picker.cell_spacing)
                    width: picker.cell_width
                    height: picker.cell_height
                    day_number: DateMath.cell_day(index, picker.first_weekday, picker.days_in_month)
                    is_picked: day_number >= 1 && day_number === picker.picked_day
                               && picker.shown_month === picker.picked_month
                               && picker.shown_year === picker.picked_year
                    onPicked: (d) => picker.pick_day(d)
                }
            }
            // The focus frame on the picked day while the grid has the focus.
            FocusBorder {
                readonly property Item cell: {
                    const here = picker.picked_month === picker.shown_month && picker.picked_year === picker.shown_year
                    const index = here ? picker.first_weekday + picker.picked_day - 1 : -1
                    return index >= 0 ? cells.itemAt(index) : null
                }
                visible: grid.activeFocus
                x: cell ? cell.x : 0
                y: cell ? cell.y : 0
                width: cell ? cell.width : grid.width
                height: cell ? cell.height : grid.height
            }
        }
    }
}
