import QtQuick
import QtQuick.Controls as QC
import Qt5Compat.GraphicalEffects
import Vurnal.Globals
import Vurnal.Widgets

// Frame of the worker dialogs, usable by any small dialog: a 420 wide shadowed
// panel centred in the window, never taller than the window less 40 (the rest
// scrolls), a title, the dialog's rows and a button row with the confirm
// button and, while the cancel text is not empty, a Cancel button.
// Return confirms, Escape always cancels, Delete confirms only when asked to.
QC.Popup {
    id: dialog

    // Window size and the position of the element that holds the dialog,
    // in the same coordinates; the dialog centres itself with them.
    property real main_window_width: 0
    property real main_window_height: 0
    property point host_position: Qt.point(0, 0)

    property string title: ""
    property string confirm_text: ""
    property bool confirm_danger: false
    property bool delete_key_confirms: false
    readonly property bool has_cancel: UiTexts.btn_cancel !== ""

    default property alias content: body.data
    readonly property alias key_scope: key_scope
    readonly property alias scroll_panel: panel_scroll
    readonly property alias header: header
    readonly property alias confirm_button: confirm_button
    readonly property alias cancel_button: cancel_loader
    readonly property real content_width: panel_scroll.visible_width - 28
    readonly property real button_width: (width - 28 - 10) * 0.5
    readonly property real preferred_height: form.implicitHeight + 28

    signal confirm()
    signal cancel()

    // Keyboard focus to the dialog's key handling, as after opening.
    function take_focus() {
        key_scope.forceActiveFocus()
    }

    width: 420
    height: Math.max(0, Math.min(preferred_height, main_window_height - 40))
    x: main_window_width * 0.5 - width * 0.5 - host_position.x
    y: main_window_height * 0.5 - height * 0.5 - host_position.y
    padding: 0
    margins: -1
    modal: false
    focus: true
    closePolicy: QC.Popup.NoAutoClose
    background: Item {}

    contentItem: Item {
        DropShadow {
            anchors.fill: panel
            source: panel
            horizontalOffset: 0
            verticalOffset: 4
            radius: 16
            samples: 33
            color: WidgetTheme.rgba(0, 0, 0, 85)
        }

        Rectangle {
            id: panel
            anchors.fill: parent
            radius: 8
            color: ThemeMode.dark ? WidgetTheme.rgba(37, 37, 37, 255) : WidgetTheme.rgba(240, 236, 217, 255)

            ScrollPanel {
                id: panel_scroll
                anchors.fill: parent
                fit_content_width: true
                viewport_height: dialog.preferred_height

                FocusScope {
                    id: key_scope
                    width: parent ? parent.width : 0
                    height: dialog.preferred_height
                    focus: true
                    activeFocusOnTab: true

                    Keys.onPressed: (event) => {
                        if (event.key === Qt.Key_Escape) {
                            event.accepted = true
                            dialog.cancel()
                        } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                            event.accepted = true
                            dialog.confirm()
                        } else if (event.key === Qt.Key_Delete && dialog.delete_key_confirms) {
                            event.accepted = true
                            dialog.confirm()
                        }
                    }

                    Column {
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
                        Item { width: form.width; height: 10 }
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
                                    text: UiTexts.btn_cancel
                                    onClicked: dialog.cancel()
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
