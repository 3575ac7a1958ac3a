import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// The work modes tab: what the recorder does on a computer's USB port
// (reader or logger) with a note on the mode chosen, and, where the recorder
// has it, what a card read without an event type reminds of. A choice raises
// its setter; the choice box then follows the device global again, so a
// refused change shows the recorder's value.
Item {
    id: page

    required property Item panel
    readonly property real row_width: width - 24
    readonly property bool switches_usable: page.panel.device_ready && DeviceState.panel_flag_1 && DeviceState.panel_flag_3
    readonly property alias usb_mode_choice: usb_mode_choice
    readonly property alias mode_info_text: mode_info_text
    readonly property alias tag_type_part: tag_type_loader

    Accessible.role: Accessible.Pane
    Accessible.name: UiTexts.device_other

    Column {
        x: 12
        y: 12
        width: page.row_width
        spacing: 16

        Item {
            id: usb_mode_row
            width: page.row_width
            height: Math.max(Math.ceil(usb_mode_label.implicitHeight), 32)

            Text {
                id: usb_mode_label
                objectName: "usb_mode_label"
                x: 0
                y: 0
                width: 280
                height: usb_mode_row.height
                text: UiTexts.device_usb_connection
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                verticalAlignment: Text.AlignVCenter
                color: DeviceConfigurationLook.dark && !usb_mode_choice.enabled ? "#9E9E9E" : DeviceConfigurationLook.text
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            ChoiceBox {
                id: usb_mode_choice
                objectName: "usb_mode_choice"
                x: 288
                y: 0
                width: usb_mode_row.width - 288
                height: usb_mode_row.height
                model: [UiTexts.device_usb_reader_mode, UiTexts.device_usb_logger_mode]
                current_index: DeviceState.reader ? 0 : 1
                enabled: page.switches_usable && !DeviceState.panel_loading
                Accessible.name: UiTexts.device_usb_connection
                Accessible.description: current_value
                onSelected: {
                    DeviceState.set_reader(DeviceState.panel_device_mac, current_index === 0)
                    current_index = Qt.binding(() => DeviceState.reader ? 0 : 1)
                }
            }
        }

        Rectangle {
            id: mode_info_box
            objectName: "mode_info_box"
            width: page.row_width
            height: 70
            radius: 6
            color: DeviceConfigurationLook.info_box

            Text {
                id: mode_info_glyph
                x: 12
                y: 3
                height: 64
                text: "!"
                textFormat: Text.PlainText
                font.pixelSize: 28
                font.weight: 700
                verticalAlignment: Text.AlignVCenter
                color: DeviceConfigurationLook.text
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Text {
                id: mode_info_text
                objectName: "mode_info_text"
                x: mode_info_glyph.x + mode_info_glyph.width + 12
                y: 3
                width: Math.max(0, mode_info_box.width - x - 12)
                height: 64
                text: !DeviceState.panel_flag_1 ? UiTexts.device_config_loading
                      : DeviceState.reader ? UiTexts.device_reader_warning : UiTexts.device_logger_warning
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                verticalAlignment: Text.AlignVCenter
                color: DeviceConfigurationLook.text
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Loader {
            id: tag_type_loader
            objectName: "tag_type_part"
            active: DeviceState.panel_flag_5
            visible: active
            width: page.row_width
            sourceComponent: Column {
                readonly property alias choice: tag_type_choice
                width: page.row_width
                spacing: 16

                Rectangle {
                    width: page.row_width
                    height: 1
                    color: DeviceConfigurationLook.tag_separator
                }
                Item {
                    width: page.row_width
                    height: 44

                    Text {
                        objectName: "tag_type_label"
                        x: 0
                        y: 0
                        width: 240
                        height: 44
                        text: UiTexts.device_tag_without_type
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        verticalAlignment: Text.AlignTop
                        color: DeviceConfigurationLook.text
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    ChoiceBox {
                        id: tag_type_choice
                        objectName: "tag_type_choice"
                        x: 248
                        y: 0
                        width: page.row_width - 248
                        height: 30
                        model: [UiTexts.device_tag_choose_type, UiTexts.device_tag_last_event]
                        current_index: DeviceState.last_event_reminder ? 1 : 0
                        enabled: page.switches_usable
                        onSelected: {
                            DeviceState.set_last_event_reminder(DeviceState.panel_device_mac, current_index === 1)
                            current_index = Qt.binding(() => DeviceState.last_event_reminder ? 1 : 0)
                        }
                    }
                }
            }
        }
    }
}
