import QtQuick
import Vurnal.Widgets

// One worker of the worker selection: a check box with the worker's name.
// Its mark shows the worker's flag of the shared selection; a toggle flips
// that flag at once and counts the selection (through the popup).
CheckBox {
    id: row

    required property int index
    required property string display
    required property var popup

    text: display
    checked: popup.flag_at(index, popup.flags_revision) === 1
    onToggled: {
        row.popup.toggle_row(row.index)
        // The mark follows the shared flag again, whoever changes it next.
        checked = Qt.binding(() => row.popup.flag_at(row.index, row.popup.flags_revision) === 1)
    }
}
