import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// The hour and minute of an event dialog: two number fields of at most two
// characters each, framed in red-orange while the dialog marks them.
Item {
    id: group

    property string hour_start: ""
    property string minute_start: ""
    // The last texts of at most two characters the fields accepted.
    property string hour_text: hour_start
    property string minute_text: minute_start
    property bool hour_error: false
    property bool minute_error: false
    readonly property alias hour_field: hour
    readonly property alias minute_field: minute
    readonly property alias colon: colon
    readonly property real field_width: Math.max(0, (width - 12) / 2)

    // Sets both fields and their accepted texts, as a new preparation does.
    function load(hour_value, minute_value) {
        hour.text = hour_value
        minute.text = minute_value
        hour_text = hour_value
        minute_text = minute_value
    }

    height: 30

    Rectangle {
        id: hour_frame
        x: 0
        width: group.field_width
        height: 30
        radius: 4
        color: "transparent"
        border.width: 1
        border.color: group.hour_error ? WidgetTheme.rgba(255, 87, 34, 255) : "transparent"

        // Never narrower than its scroll margins need, also before the layout is done.
        TextFieldBox {
            id: hour
            objectName: "hour_field"
            width: Math.max(100, parent.width)
            height: 30
            text: group.hour_start
            placeholder_text: "GG"
            input_type: 2
            // A third character is undone: the field keeps what it had.
            onEdited: (value) => {
                if (TextTools.grapheme_count(value) <= 2) group.hour_text = value
                else text = group.hour_text
            }
        }
    }

    Text {
        id: colon
        x: group.field_width
        width: 12
        height: Math.ceil(implicitHeight)
        y: (30 - height) / 2
        text: ":"
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 21
        color: ThemeMode.dark ? WidgetTheme.rgba(232, 232, 232, 255) : "#000000"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Rectangle {
        id: minute_frame
        x: group.field_width + 12
        width: group.field_width
        height: 30
        radius: 4
        color: "transparent"
        border.width: 1
        border.color: group.minute_error ? WidgetTheme.rgba(255, 87, 34, 255) : "transparent"

        TextFieldBox {
            id: minute
            objectName: "minute_field"
            width: Math.max(100, parent.width)
            height: 30
            text: group.minute_start
            placeholder_text: "MM"
            input_type: 2
            onEdited: (value) => {
                if (TextTools.grapheme_count(value) <= 2) group.minute_text = value
                else text = group.minute_text
            }
        }
    }
}
