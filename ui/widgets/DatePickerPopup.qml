import QtQuick

// A date picker on the dialog frame: the title, the picker's body and the
// choose and cancel buttons. The host stores the date on date_chosen and
// closes the popup; on dismissed it only closes it. Return chooses; Escape
// dismisses, or chooses like Return when a language leaves the cancel text
// empty.
DialogFrame {
    id: popup

    property alias day: body.day
    property alias month: body.month
    property alias year: body.year
    property alias date_format: body.date_format
    property alias title_text: popup.title
    property alias choose_text: popup.confirm_text
    property alias month_names: body.month_names
    property alias day_short_names: body.day_short_names
    readonly property alias picker: body

    signal date_chosen(int day, int month, int year)
    signal dismissed()

    title: "Wybierz datę"
    confirm_text: "Wybierz"
    cancel_text: "Anuluj"

    onConfirm: date_chosen(body.picked_day, body.picked_month, body.picked_year)
    onCancel: dismissed()

    DatePicker {
        id: body
        width: popup.content_width
    }
}
