pragma Singleton
import QtQuick

// Light or dark look of the shared widgets, with the palette colours they use.
// The application binds `dark` to its own theme flag; alone it follows the system palette.
QtObject {
    id: theme

    readonly property SystemPalette system_palette: SystemPalette {}

    property bool dark: system_palette.window.hslLightness < 0.5
    // Default font size of the window in pixels.
    property real default_font_size: 13

    // The application may bind these to the platform-adjusted accent.
    property color accent: dark ? "#60CDFF" : "#005FB8"
    property color text_on_accent: dark ? "#000000" : "#FFFFFF"
    readonly property color control_background: dark ? "#0FFFFFFF" : "#B3FFFFFF"
    // Selected text in the fields.
    readonly property color selection_background: accent
    readonly property color selection_foreground: text_on_accent
    // The selected row of the workers and reports tables, with `text_on_accent`
    // on it; the events and tags tables select in the accent. The application
    // may bind it to the platform-adjusted colour.
    property color row_selection_background: dark ? "#FFCD60" : "#B85F00"
    readonly property color foreground: dark ? "#E8E8E8" : "#000000"
    readonly property color background: dark ? "#000000" : "#FFFFFF"

    function rgba(r, g, b, a) {
        return Qt.rgba(r / 255, g / 255, b / 255, a / 255)
    }

    function with_opacity(c, opacity) {
        return Qt.rgba(c.r, c.g, c.b, opacity)
    }

    // How large one logical pixel of `item` is in the window: the product of
    // the scales of the item and its ancestors. Popups are drawn on the
    // window's overlay, outside any scaled content, and take this as their
    // own scale so they come out the size of the page they open over.
    function item_scale(item) {
        let s = 1
        for (let i = item; i; i = i.parent) s *= i.scale
        return s
    }

    // Value (brightness) divided by 1 + f; hue, saturation and alpha kept.
    function darkened(c, f) {
        return Qt.hsva(c.hsvHue, c.hsvSaturation, c.hsvValue / (1 + f), c.a)
    }
}
