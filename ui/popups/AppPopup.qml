import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals
import Vurnal.Widgets

// Frame of the application popups, on the shared dialog shell: a content
// column inset 14 on every side with 10 between its cells.
DialogShell {
    id: popup

    required property var window
    // Name of the window property that holds this popup's id.
    property string id_name: ""
    // When above 0 the height is min(window height - 40, fixed_height),
    // otherwise the content's preferred height, capped the same way.
    property real fixed_height: 0
    // Puts the content in a panel with scroll bars, shown when it overflows.
    property bool scrollable: false
    readonly property real preferred_height: column.implicitHeight + 28
    readonly property real host_height: parent ? parent.height : 0
    readonly property bool dark: ThemeMode.dark
    readonly property alias column: column
    default property alias content: column.data

    // Closes this popup through its id.
    function close_popup() {
        if (window && id_name !== "") window.popup_host.close_kind(id_name)
    }
    // Keyboard focus to the popup's first control, as after opening.
    function take_focus() {
        focus_first()
    }

    room_height: host_height
    wanted_height: fixed_height > 0 ? fixed_height : preferred_height
    body_height: preferred_height
    // Scroll bars only for popups that ask for them; the others keep the
    // panel's plain clip.
    scroll_bars: scrollable
    panel_dark: dark
    panel_clip: true
    scroll_name: "popup_scroll"

    scope_data: ColumnLayout {
        id: column
        x: 14
        y: 14
        width: popup.key_scope.width - 28
        height: popup.scrollable ? implicitHeight : Math.max(0, popup.height - 28)
        spacing: 10
    }
}
