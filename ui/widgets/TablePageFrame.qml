import QtQuick

// Column headers over a scrolling list of rows, shared by the table pages.
// Children become the rows; the page sets the rows' size in viewport_width/height.
Item {
    id: frame

    // One entry per column: { title: "...", width: 120 }
    property var columns: []
    default property alias rows: panel.content
    property alias viewport_width: panel.viewport_width
    property alias viewport_height: panel.viewport_height
    property alias viewport_x: panel.viewport_x
    property alias viewport_y: panel.viewport_y
    property alias h_policy: panel.h_policy
    property alias v_policy: panel.v_policy
    readonly property alias scroll_panel: panel
    readonly property alias header_cells: header_cells
    readonly property int header_height: 34

    signal header_clicked(int column)

    Accessible.role: Accessible.List
    Accessible.name: ""

    Item {
        id: header_clip
        width: panel.visible_width
        height: frame.header_height
        clip: true

        Row {
            // The titles follow the rows when they scroll sideways.
            x: panel.viewport_x
            Repeater {
                id: header_cells
                model: frame.columns
                TableHeaderCell {
                    required property var modelData
                    required property int index
                    title: modelData.title
                    cell_width: modelData.width
                    onClicked: frame.header_clicked(index)
                }
            }
        }
    }

    ScrollPanel {
        id: panel
        y: frame.header_height
        width: frame.width
        height: Math.max(0, frame.height - frame.header_height)
    }
}
