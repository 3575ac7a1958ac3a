import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// One filter panel under the results table: a strip as wide as the page
// column holding a rounded card with one row of controls. When the page is
// narrower than the row needs, the strip scrolls sideways and grows by its
// scroll bar; it never scrolls up or down.
ScrollPanel {
    id: panel

    // The row's width when every cell has its own width, and its height.
    property real row_minimum_width: 0
    property real row_height: 32
    default property alias cells: row_item.data
    readonly property alias card: card
    readonly property alias row: row_item
    // The card with its 7 px padding, 5 above and below it and 10 right of it.
    readonly property real content_minimum_width: row_minimum_width + 14 + 10
    readonly property real preferred_height: row_height + 14 + 10
    readonly property bool scrolls: content_minimum_width > width

    height: preferred_height + (scrolls ? bar_thickness : 0)
    v_policy: 1
    h_policy: 0
    viewport_width: Math.max(width, content_minimum_width)
    viewport_height: preferred_height

    Rectangle {
        id: card
        x: 0
        y: 5
        width: Math.max(0, panel.viewport_width - 10)
        height: panel.row_height + 14
        radius: 8
        border.width: 0
        color: ThemeMode.dark ? WidgetTheme.rgba(41, 40, 40, 255) : WidgetTheme.rgba(124, 123, 113, 255)

        Item {
            id: row_item
            x: 7
            y: 7
            width: Math.max(0, card.width - 14)
            height: panel.row_height
        }
    }
}
