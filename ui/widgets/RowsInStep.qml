import QtQuick

// Keeps a table's lazily drawn rows and its scroll panel in step when the
// model is replaced (a sort, a filter, a refresh): the list view resets its
// own position then, while the panel's offset and bar stay where they were.
// When the current row moved to another place (a sort), it is scrolled into
// view once the holder has set it.
Item {
    id: keeper

    required property ListView view
    required property ScrollPanel panel
    property int current_row: -1
    property real row_height: 34

    width: 0
    height: 0
    visible: false

    property int row_before: -1

    // The view's position bound to the panel's offset again. A reset moves
    // the view to the top without lifting the binding, so the value is
    // written anew; the view may reset before or after this keeper hears of
    // it, hence once at the reset and once after every handler has run.
    function follow_panel() {
        view.contentY = Qt.binding(() => -panel.viewport_y)
    }

    function after_reset() {
        follow_panel()
        show_current()
    }

    function show_current() {
        if (current_row < 0 || current_row === row_before) return
        const top = current_row * row_height
        if (panel.viewport_y + top < 0)
            panel.viewport_y = -top
        else if (panel.viewport_y + top + row_height > panel.visible_height)
            panel.viewport_y = Math.min(0, panel.visible_height - top - row_height)
    }

    Connections {
        target: keeper.view.model
        ignoreUnknownSignals: true
        function onModelReset() {
            keeper.follow_panel()
            keeper.row_before = keeper.current_row
            Qt.callLater(keeper.after_reset)
        }
    }
}
