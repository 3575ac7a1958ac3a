import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// The alias tab: the alias field (at most 32 characters typed, and never
// more bytes than the recorder stores, typed or pasted) with the save
// button below it, the question shown when another recorder has the alias,
// and the outcome of the last save of this session.
Item {
    id: page

    required property Item panel
    readonly property real row_width: width - 24
    readonly property alias alias_field: alias_field
    readonly property alias save_button: save_button
    readonly property alias duplicate_note: duplicate_loader
    readonly property alias result_row: result_loader

    Accessible.role: Accessible.Pane
    Accessible.name: UiTexts.device_alias_tab

    Column {
        x: 12
        y: 28
        width: page.row_width
        spacing: 16

        Item {
            id: alias_row
            width: page.row_width
            height: 30

            Text {
                objectName: "alias_label"
                x: 0
                y: 0
                width: Math.max(0, alias_field.x - 10)
                height: 30
                text: UiTexts.device_alias_label
                textFormat: Text.PlainText
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                color: DeviceConfigurationLook.text
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            TextFieldBox {
                id: alias_field
                objectName: "alias_field"
                width: page.panel.width * 0.7 - 14
                height: 30
                x: alias_row.width - width
                y: 0
                placeholder_text: UiTexts.placeholder_alias
                enabled: page.panel.device_ready && !page.panel.alias_save_in_progress
                // Linked with the device global both ways.
                text: DeviceState.config_alias_input
                onTextChanged: {
                    if (text === DeviceState.config_alias_input) return
                    // A paste is cut to what the recorder stores.
                    DeviceState.config_alias_input = TextTools.cut_to_utf8_size(text, DeviceState.alias_max_bytes)
                    text = Qt.binding(() => DeviceState.config_alias_input)
                }
                onEdited: page.panel.alias_edited()
                onKey_pressed: (event) => {
                    if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        event.accepted = true
                        page.panel.save_alias(false)
                    } else if (DeviceConfigurationLook.swallows_key(event.text, DeviceState.config_alias_input, 32)
                               || DeviceConfigurationLook.swallows_key_bytes(event.text, DeviceState.config_alias_input,
                                                                             DeviceState.alias_max_bytes)) {
                        event.accepted = true
                    }
                }
            }
        }

        Item {
            width: page.row_width
            height: 30

            DialogButton {
                id: save_button
                objectName: "save_alias_button"
                x: (parent.width - 200) / 2
                width: 200
                enabled: page.panel.save_alias_enabled
                opacity: enabled ? 1.0 : 0.5
                text: page.panel.save_alias_caption
                dark: DeviceConfigurationLook.dark
                dark_background: DeviceConfigurationLook.dark_faces
                onClicked: page.panel.save_alias(page.panel.alias_duplicate_visible)
            }
        }

        Loader {
            id: duplicate_loader
            objectName: "alias_duplicate_note"
            active: page.panel.alias_duplicate_visible
            visible: active
            width: page.row_width
            sourceComponent: Text {
                width: page.row_width
                text: UiTexts.lbl_alias_duplicate_msg + "\n" + UiTexts.lbl_alias_duplicate_confirm
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                color: DeviceConfigurationLook.warning
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Loader {
            id: result_loader
            objectName: "alias_result_row"
            active: page.panel.alias_result_visible && page.panel.alias_result_session === DeviceState.config_popup_request
                    && DeviceState.config_open
            visible: active
            width: page.row_width
            sourceComponent: Text {
                width: page.row_width
                text: page.panel.alias_result_ok ? UiTexts.wifi_res_alias_saved : UiTexts.wifi_res_alias_err
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                color: page.panel.alias_result_ok ? DeviceConfigurationLook.good : DeviceConfigurationLook.warning
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
