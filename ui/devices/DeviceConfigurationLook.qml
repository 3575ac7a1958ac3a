pragma Singleton
import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// Colours and small rules of the recorder configuration popup. As on the
// devices page, texts, borders and backgrounds follow the explicit dark
// setting (ThemeMode); the translucent faces of the push buttons follow the
// window's effective scheme (Theme).
QtObject {
    readonly property bool dark: ThemeMode.dark
    readonly property bool dark_faces: Theme.dark_color_scheme
    readonly property color text: dark ? "#E8E8E8" : "#000000"
    readonly property color dimmed_text: dark ? "#9E9E9E" : "#000000"
    readonly property color warning: "#FF5722"
    readonly property color good: "#4CAF50"
    readonly property color panel_background: dark ? "#252525" : "#F0ECD9"
    readonly property color border: dark ? "#9E9E9E" : "#000000"
    readonly property color control_background: Theme.control_background
    readonly property color divider: "#808080"
    readonly property color info_box: dark ? "#6E2B22" : "#F1B9B0"
    readonly property color tag_separator: dark ? "#292828" : "#7C7B71"
    readonly property color list_line: dark ? "#292828" : "#7C7B71"
    // The notes of the Wi-Fi form.
    readonly property color wifi_note: dark ? "#FF6B6B" : "#C62828"

    // Whether a field that holds `field_text` swallows a key with
    // `key_text`: a key that would type one more character once the field
    // holds `limit` characters (grapheme clusters). Keys whose text is a
    // control character (Backspace, Delete, Tab, Return, shortcuts with
    // Ctrl) still reach the field, so a full field can be shortened.
    function swallows_key(key_text, field_text, limit) {
        if (TextTools.grapheme_count(key_text) !== 1) return false
        const code = key_text.charCodeAt(0)
        if (code < 0x20 || code === 0x7F) return false
        return TextTools.grapheme_count(field_text) >= limit
    }

    // Whether a field that holds `field_text` swallows a key with
    // `key_text` because the text would take more than `max_bytes` bytes of
    // UTF-8, which is what the recorder stores. Control keys pass as above.
    function swallows_key_bytes(key_text, field_text, max_bytes) {
        if (TextTools.grapheme_count(key_text) !== 1) return false
        const code = key_text.charCodeAt(0)
        if (code < 0x20 || code === 0x7F) return false
        return TextTools.utf8_size(field_text + key_text) > max_bytes
    }

    // x rounded to the nearest whole number, halves away from zero.
    function rounded(x) {
        return x < 0 ? -Math.round(-x) : Math.round(x)
    }
}
