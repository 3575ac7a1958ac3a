import QtQuick

// A bar under a page's table: a strip as wide as the page column holding a
// toolbar card with one row of controls. When the page is narrower than the
// row needs, the strip scrolls sideways and grows by its scroll bar; it never
// scrolls up or down. The page binds `dark` to the colour scheme it follows.
ScrollPanel {
    id: strip

    property alias dark: toolbar_card.dark
    // The row's width when every cell has its own width, and its height.
    property alias row_minimum_width: toolbar_card.row_minimum_width
    property alias row_height: toolbar_card.row_height
    default property alias cells: toolbar_card.content
    // The rounded frame and the row inside it.
    readonly property alias card: toolbar_card.frame
    readonly property alias row: toolbar_card.row
    // The card with its 7 px padding, 5 above and below it and 10 right of it.
    readonly property real content_minimum_width: toolbar_card.minimum_width
    readonly property real preferred_height: toolbar_card.preferred_height
    readonly property bool scrolls: content_minimum_width > width

    height: preferred_height + (scrolls ? bar_thickness : 0)
    v_policy: 1
    h_policy: 0
    wheel_over_content: false
    viewport_width: Math.max(width, content_minimum_width)
    viewport_height: height

    ToolbarCard {
        id: toolbar_card
        y: (strip.height - strip.preferred_height) / 2
        width: strip.viewport_width
    }
}
