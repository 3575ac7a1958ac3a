import QtQuick
import QtQuick.Controls as QC

// Right-click menu of a text input: cut, copy, paste and select all.
QC.Menu {
    id: menu

    // The TextInput the entries act on.
    property Item target: null
    property bool editable: true
    property bool has_text: false

    readonly property alias cut_item: cut_entry
    readonly property alias copy_item: copy_entry
    readonly property alias paste_item: paste_entry
    readonly property alias select_all_item: select_all_entry

    padding: 4
    // Drawn at the scale of the field it opens from.
    scale: WidgetTheme.item_scale(parent)
    transformOrigin: QC.Popup.TopLeft

    background: Rectangle {
        implicitWidth: 160
        radius: 6
        color: WidgetTheme.dark ? "#2C2C2C" : "#F9F9F9"
        border.width: 1
        border.color: WidgetTheme.dark ? WidgetTheme.rgba(0, 0, 0, 51) : WidgetTheme.rgba(0, 0, 0, 15)
    }

    component Entry: QC.MenuItem {
        id: entry
        implicitHeight: 28
        leftPadding: 12
        rightPadding: 12
        contentItem: Text {
            text: entry.text
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: WidgetTheme.default_font_size
            color: !entry.enabled ? (WidgetTheme.dark ? WidgetTheme.rgba(255, 255, 255, 94) : WidgetTheme.rgba(0, 0, 0, 94))
                                  : (WidgetTheme.dark ? "#FFFFFF" : WidgetTheme.rgba(0, 0, 0, 230))
        }
        background: Rectangle {
            radius: 4
            color: entry.highlighted && entry.enabled
                   ? (WidgetTheme.dark ? WidgetTheme.rgba(255, 255, 255, 15) : WidgetTheme.rgba(0, 0, 0, 10))
                   : "transparent"
        }
    }

    Entry {
        id: cut_entry
        text: qsTranslate("LineEditBase", "Cut")
        enabled: menu.editable
        onTriggered: if (menu.target) menu.target.cut()
    }
    Entry {
        id: copy_entry
        text: qsTranslate("LineEditBase", "Copy")
        enabled: menu.has_text
        onTriggered: if (menu.target) menu.target.copy()
    }
    Entry {
        id: paste_entry
        text: qsTranslate("LineEditBase", "Paste")
        enabled: menu.editable
        onTriggered: if (menu.target) menu.target.paste()
    }
    Entry {
        id: select_all_entry
        text: qsTranslate("LineEditBase", "Select All")
        enabled: menu.has_text
        onTriggered: if (menu.target) menu.target.selectAll()
    }
}
