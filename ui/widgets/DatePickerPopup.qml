import QtQuick
import QtQuick.Controls as QC

// The date picker as a popup over its page. The host stores the date on date_chosen
// and closes the popup; on dismissed it only closes it.
QC.Popup {
    id: popup

    property alias day: body.day
    property alias month: body.month
    property alias year: body.year
    property alias date_format: body.date_format
    property alias title_text: body.title_text
    property alias choose_text: body.choose_text
    property alias cancel_text: body.cancel_text
    property alias month_names: body.month_names
    property alias day_short_names: body.day_short_names
    readonly property alias picker: body

    signal date_chosen(int day, int month, int year)
    signal dismissed()

    // Centred on the window at the scale of the page it opens over.
    anchors.centerIn: QC.Overlay.overlay
    scale: WidgetTheme.item_scale(parent)
    transformOrigin: QC.Popup.TopLeft
    width: 420
    height: QC.Overlay.overlay ? Math.min(body.implicitHeight, QC.Overlay.overlay.height / scale) : body.implicitHeight
    padding: 0
    modal: true
    focus: true
    closePolicy: QC.Popup.NoAutoClose

    background: Item {
        // Soft drop shadow below the panel.
        Repeater {
            model: 4
            Rectangle {
                required property int index
                x: -index * 2
                y: 4 - index * 2 + 2
                width: parent.width + index * 4
                height: parent.height + index * 4
                radius: 8 + index * 2
                color: Qt.rgba(0, 0, 0, 0.12 - index * 0.025)
            }
        }
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: WidgetTheme.dark ? "#252525" : "#F0ECD9"
        }
    }

    contentItem: DatePicker {
        id: body
        focus: true
        onDate_chosen: (d, m, y) => popup.date_chosen(d, m, y)
        onDismissed: popup.dismissed()
    }
}
