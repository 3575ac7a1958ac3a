import QtQuick
import QtQuick.Layouts
// The module import brings in the C++ calendar helper (DateMath).
import Vurnal.Widgets

// Month grid with year and month choices; edits its own copy of the date until accepted.
FocusScope {
    id: picker

    // The host's date; the working copy starts from it.
    property int day: 1
    property int month: 1
    property int year: 2000
    // 1: year.month.day, 2: month.day.year, otherwise day.month.year
    property int date_format: 0

    property string title_text: "Wybierz datę"
    property string choose_text: "Wybierz"
    property string cancel_text: "Anuluj"
    property var month_names: ["Styczeń", "Luty", "Marzec", "Kwiecień", "Maj", "Czerwiec", "Lipiec",
                               "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"]
    property var day_short_names: ["Pn", "Wt", "Śr", "Cz", "Pt", "So", "Nd"]

    property int shown_month: month
    property int shown_year: year
    property int picked_day: day
    property int picked_month: month
    property int picked_year: year
    readonly property int days_in_month: DateMath.days_in_month(shown_month, shown_year)
    readonly property int first_weekday: DateMath.first_weekday(shown_month, shown_year)
    readonly property int year_index: shown_year - 2000
    readonly property int month_index: shown_month - 1
    readonly property bool has_cancel: cancel_text !== ""
    readonly property string preview_text: DateMath.format_date(picked_day, picked_month, picked_year, date_format)

    readonly property alias year_choice: year_box
    readonly property alias month_choice: month_box
    readonly property alias day_cells: cells
    readonly property alias scroll_panel: panel

    signal date_chosen(int day, int month, int year)
    signal dismissed()

    function accept() { date_chosen(picked_day, picked_month, picked_year) }
    function cancel() { dismissed() }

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
    function cell_at(row, column) {
        return cells.itemAt(row * 7 + column)
    }

    width: 420
    implicitWidth: 420
    implicitHeight: column.implicitHeight + 28

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape) {
            event.accepted = true
            if (picker.has_cancel) picker.cancel()
            else picker.accept()
        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true
            picker.accept()
        } else {
            event.accepted = false
        }
    }

    ScrollPanel {
        id: panel
        anchors.fill: parent
        fit_content_width: true
        viewport_height: column.implicitHeight + 28

        ColumnLayout {
            id: column
            x: 14
            y: 14
            width: panel.visible_width - 28
            spacing: 0

            DialogHeader {
                Layout.fillWidth: true
                title: picker.title_text
            }

            Text {
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: picker.preview_text
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 17
                font.weight: 700
                color: WidgetTheme.dark ? "#E8E8E8" : "#000000"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 10
                Layout.minimumHeight: 32
                spacing: 10

                ChoiceBox {
                    id: year_box
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    min_width: 0
                    model: DateMath.year_choices()
                    current_index: picker.year_index
                    Accessible.name: current_value
                    onSelected: {
                        picker.choose_year(current_index)
                        current_index = Qt.binding(() => picker.year_index)
                    }
                }
                ChoiceBox {
                    id: month_box
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    min_width: 0
                    model: picker.month_names
                    current_index: picker.month_index
                    onSelected: {
                        picker.choose_month(current_index)
                        current_index = Qt.binding(() => picker.month_index)
                    }
                }
            }

            Row {
                id: weekday_row
                Layout.fillWidth: true
                Layout.topMargin: 10
                Repeater {
                    model: picker.day_short_names
                    Text {
                        required property string modelData
                        width: weekday_row.width / 7
                        height: 24
                        text: modelData
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: 11
                        color: WidgetTheme.dark ? "#9E9E9E" : "#000000"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }

            Item {
                id: grid
                Layout.fillWidth: true
                implicitHeight: 6 * 34
                Accessible.role: Accessible.NoRole

                Repeater {
                    id: cells
                    model: 42
                    DayCell {
                        required property int index
                        cell_index: index
                        x: (index % 7) * grid.width / 7
                        y: Math.floor(index / 7) * 34
                        width: grid.width / 7
                        day_number: DateMath.cell_day(index, picker.first_weekday, picker.days_in_month)
                        is_picked: day_number >= 1 && day_number === picker.picked_day
                                   && picker.shown_month === picker.picked_month
                                   && picker.shown_year === picker.picked_year
                        onPicked: (d) => picker.pick_day(d)
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 10
                Layout.preferredHeight: 30
                spacing: 10

                ActionButton {
                    id: choose_button
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 30
                    text: picker.choose_text
                    onClicked: picker.accept()
                }
                ActionButton {
                    id: cancel_button
                    visible: picker.has_cancel
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Layout.preferredHeight: 30
                    text: picker.cancel_text
                    onClicked: picker.cancel()
                }
            }
        }
    }
}
