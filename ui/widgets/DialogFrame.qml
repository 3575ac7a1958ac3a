import QtQuick

// The frame of the program's page dialogs, on the shared dialog shell: centred
// in the window, never taller than the window less 40 (the rest scrolls), with a
// title, the dialog's rows and a button row holding the confirm button and,
// while `cancel_text` is not empty, a Cancel button.
// Keys: Return confirms; Escape cancels, and where a language leaves the
// Cancel text empty it confirms like Return, except in a dialog whose
// confirmation deletes something (`confirm_deletes`): there Escape only ever
// cancels. Delete confirms only where `delete_key_confirms` asks for it.
// The frame takes the scale of the page it opens over, so it is drawn at the
// window's UI scale like the page; every length here is in that page's
// logical pixels.
DialogShell {
    id: dialog

    // Window size and the opening item's place in the window, in logical
    // pixels at `ui_scale`; the dialog centres itself with them.
    property real main_window_width: parent ? parent.Window.width / ui_scale : 0
    property real main_window_height: parent ? parent.Window.height / ui_scale : 0
    property point host_position: opening_item_position(main_window_width, main_window_height)

    property string title: ""
    property string confirm_text: ""
    property string cancel_text: ""
    property bool confirm_danger: false
    // False: the button row follows the body at the column's spacing alone,
    // without the 10 px gap above it.
    property bool button_spacer: true
    // The confirmation deletes something: Delete confirms it as well, and
    // Escape never does.
    property bool confirm_deletes: false
    property bool delete_key_confirms: confirm_deletes
    readonly property bool has_cancel: cancel_text !== ""
    // Scheme of the panel, the button borders and labels, and of the plain
    // buttons' faces.
    property bool dark: WidgetTheme.dark
    property bool dark_button_background: dark

    default property alias content: body.data
    readonly property alias header: header
    readonly property alias confirm_button: confirm_button
    readonly property alias cancel_button: cancel_loader
    readonly property real content_width: scroll_panel.visible_width - 28
    readonly property real button_width: (width - 28 - 10) * 0.5
    readonly property real preferred_height: form.implicitHeight + 28

    signal confirm()
    signal cancel()

    // Keyboard focus to the dialog's first control, as after opening.
    function take_focus() {
        focus_first()
    }

    // Where the opening item sits in the window, in logical pixels. The
    // arguments only make a binding follow the window's size.
    function opening_item_position(window_width, window_height) {
        if (!parent || !(ui_scale > 0)) return Qt.point(0, 0)
        const p = parent.mapToItem(null, 0, 0)
        return Qt.point(p.x / ui_scale, p.y / ui_scale)
    }

    room_height: main_window_height
    body_height: preferred_height
    scroll_bars: true
    panel_dark: dark
    delete_key_enabled: delete_key_confirms
    escape_confirms: !has_cancel && !confirm_deletes
    x: main_window_width * 0.5 - width * 0.5 - host_position.x
    y: main_window_height * 0.5 - height * 0.5 - host_position.y

    onKey_accept: dialog.confirm()
    onKey_cancel: dialog.cancel()
    onKey_delete: dialog.confirm()

    scope_data: Column {
        id: form
        x: 14
        y: 14
        width: dialog.content_width
        spacing: 10

        DialogHeader {
            id: header
            width: form.width
            height: 30
            title: dialog.title
            wrap_title: false
        }
        // Body spacer.
        Item { width: form.width; height: 10 }
        Column {
            id: body
            width: form.width
            spacing: 10
        }
        Item { width: form.width; height: 10; visible: dialog.button_spacer }
        Item {
            id: button_row
            width: form.width
            height: 30

            DialogButton {
                id: confirm_button
                objectName: "confirm_button"
                x: dialog.has_cancel ? 0 : (button_row.width - width) * 0.5
                width: dialog.button_width
                text: dialog.confirm_text
                danger: dialog.confirm_danger
                dark: dialog.dark
                dark_background: dialog.dark_button_background
                onClicked: dialog.confirm()
            }
            Loader {
                id: cancel_loader
                active: dialog.has_cancel
                x: dialog.button_width + 10
                width: dialog.button_width
                height: 30
                sourceComponent: DialogButton {
                    objectName: "cancel_button"
                    width: dialog.button_width
                    text: dialog.cancel_text
                    dark: dialog.dark
                    dark_background: dialog.dark_button_background
                    onClicked: dialog.cancel()
                }
            }
        }
    }
}
