pragma Singleton
import QtQuick
import Vurnal.Globals

// Colours of the devices page. Texts, borders and the card backgrounds follow
// the explicit dark setting (ThemeMode); the translucent face of the plain
// buttons follows the window's effective scheme (Theme), as on the other pages.
QtObject {
    readonly property bool dark: ThemeMode.dark
    readonly property color text: dark ? "#E8E8E8" : "#000000"
    readonly property color good: "#4CAF50"
    readonly property color warning: "#FF5722"
    readonly property color card_background: dark ? "#292828" : "#7C7B71"
    readonly property color border: dark ? "#9E9E9E" : "#000000"
    readonly property color control_background: Theme.control_background
    readonly property color attention_background: dark ? "#6E2B22" : "#F1B9B0"
    readonly property color attention_border: dark ? "#B5483A" : "#C0392B"
}
