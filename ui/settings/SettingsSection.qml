import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// One section of a settings tab: a bold title, present only while its text is
// not empty, above a rounded card that stacks the section's rows. The host
// sets the width (the tab's width − 20); the card is 10 narrower, its rows 14
// narrower than the card.
Item {
    id: section

    property string title: ""
    // Between the title and the card.
    property real title_spacing: 10
    default property alias rows: frame_box.data

    readonly property bool title_shown: title !== ""
    readonly property real card_width: width - 10
    readonly property real row_width: card_width - 14
    // The title's cell: its text's height, at most 50.
    readonly property real title_height: title_loader.item ? Math.min(50, Math.ceil(title_loader.item.implicitHeight)) : 0
    readonly property real title_width: title_loader.item ? Math.ceil(title_loader.item.implicitWidth) : 0
    readonly property real card_height: 7 + frame_box.implicitHeight + 7
    readonly property alias title_item: title_loader
    readonly property alias card: card
    readonly property alias frame_box: frame_box

    implicitHeight: 5 + (title_shown ? title_height + title_spacing : 0) + card_height + 5
    height: implicitHeight

    Loader {
        id: title_loader
        objectName: "section_title"
        active: section.title_shown
        x: 0
        y: 5
        width: section.card_width
        height: section.title_height
        sourceComponent: Text {
            text: section.title
            textFormat: Text.PlainText
            wrapMode: Text.NoWrap
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignTop
            font.pixelSize: 14
            font.weight: 700
            color: ThemeMode.dark ? WidgetTheme.rgba(232, 232, 232, 255) : "#000000"
            Accessible.role: Accessible.StaticText
            Accessible.name: section.title
        }
    }

    Rectangle {
        id: card
        objectName: "section_card"
        x: 0
        y: 5 + (section.title_shown ? section.title_height + section.title_spacing : 0)
        width: section.card_width
        height: section.card_height
        radius: 8
        color: ThemeMode.dark ? WidgetTheme.rgba(41, 40, 40, 255) : WidgetTheme.rgba(124, 123, 113, 255)

        // The rows are not cut at the rounded corners.
        Item {
            anchors.fill: parent
            clip: false

            Column {
                id: frame_box
                x: 7
                y: 7
                width: section.row_width
                spacing: 10
            }
        }
    }
}
