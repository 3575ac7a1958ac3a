import QtQuick

// Rounded card of a page's button and filter bars. It fills the width it is
// given less 10 at the right; the content row is inset 7 on every side.
// The page binds `dark` to the colour scheme it follows.
Item {
    id: card

    property bool dark: WidgetTheme.dark
    // Minimum width and height of the content row.
    property real row_minimum_width: 0
    property real row_height: 32
    default property alias content: row_area.data
    readonly property alias frame: frame
    readonly property alias row: row_area
    readonly property real preferred_height: row_height + 14 + 10
    readonly property real minimum_width: row_minimum_width + 14 + 10

    height: preferred_height

    Rectangle {
        id: frame
        x: 0
        y: 5
        width: Math.max(0, card.width - 10)
        height: card.row_height + 14
        radius: 8
        border.width: 0
        color: card.dark ? "#292828" : "#7C7B71"

        Item {
            id: row_area
            x: 7
            y: 7
            width: Math.max(0, card.width - 24)
            height: card.row_height
        }
    }
}
