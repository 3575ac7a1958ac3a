import QtQuick
import QtQuick.Controls as QC
import Vurnal.Globals
import Vurnal.Widgets

// The popup that holds the recorder configuration panel over the devices
// page: 640 wide, as tall as the panel's content but never taller than the
// window less 40 (the rest scrolls), centred in the window and drawn at the
// page's scale. The page makes a new one for each configuration request and
// runs after_show() once it is shown; the panel closes it.
QC.Popup {
    id: popup

    // Scale of the page the popup opens over, as the window draws it.
    readonly property real ui_scale: WidgetTheme.item_scale(parent)
    // The window's size and the page's place in it, in the page's logical pixels.
    property real main_window_width: parent ? parent.Window.width / ui_scale : 0
    property real main_window_height: parent ? parent.Window.height / ui_scale : 0
    property point host_position: host_origin(main_window_width, main_window_height)
    readonly property real popup_x: main_window_width / 2 - width / 2 - host_position.x
    readonly property real popup_y: main_window_height / 2 - height / 2 - host_position.y
    readonly property alias configuration: configuration

    // Where the page sits in the window; the arguments only make a binding
    // follow the window's size.
    function host_origin(window_width, window_height) {
        if (!parent || !(ui_scale > 0)) return Qt.point(0, 0)
        const p = parent.mapToItem(null, 0, 0)
        return Qt.point(p.x / ui_scale, p.y / ui_scale)
    }

    function after_show() {
        configuration.after_show()
    }

    // The panel's close: through the page while this is its popup.
    function close_from_panel() {
        const page = parent
        if (page && page.configuration_popup === popup && typeof page.close_configuration_popup === "function") {
            page.close_configuration_popup()
            return
        }
        if (!page || page.configuration_popup === undefined) DeviceState.config_open = false
        close()
    }

    width: 640
    height: Math.max(0, Math.min(configuration.content_height, main_window_height - 40))
    x: popup_x
    y: popup_y
    scale: ui_scale
    transformOrigin: QC.Popup.TopLeft
    padding: 0
    margins: -1
    // Modal to the window, as every dialog: the page and the navigation
    // take no input while it is open; nothing is drawn over them.
    modal: true
    QC.Overlay.modal: Item {}
    focus: true
    closePolicy: QC.Popup.NoAutoClose
    background: Item {}

    contentItem: DeviceConfiguration {
        id: configuration
        objectName: "device_configuration"
        onClose_requested: popup.close_from_panel()
    }
}
