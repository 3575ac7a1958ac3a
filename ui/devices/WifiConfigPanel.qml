import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// The Wi-Fi form of a recorder: whether and where it is connected, the
// networks it found, the network name (at most 32 characters typed) and
// password, and "Połącz". Everything it shows lives in the device global, so
// the form comes back unchanged when it is built again after a status read.
// While the recorder does not answer the form is faded and disabled.
//
// Names of the device global used: connected `wifi_connected`, its network
// `wifi_connected_ssid`, the networks shown `wifi_network_rows`, the first
// row shown `wifi_scroll_offset`, the chosen network `wifi_selected_ssid`, a
// scan runs `wifi_scanning` or failed `wifi_scan_failed`, the typed name is
// not among the networks `wifi_form_flag`, the save would leave the current
// network `wifi_switch_warning`, a save may go ahead `wifi_save_enabled`.
Item {
    id: form

    required property Item host_section
    readonly property bool available: host_section ? host_section.connected : false
    readonly property bool save_enabled: available && DeviceState.wifi_save_enabled
    readonly property real column_width: Math.max(0, width - 28)
    readonly property alias status_value: status_value
    readonly property alias network_list: network_list
    readonly property alias ssid_field: ssid_field
    readonly property alias password_field: password_field
    readonly property alias save_button: save_button
    readonly property alias not_found_note: not_found_loader
    readonly property alias disconnect_note: disconnect_loader

    function save_requested() {
        if (host_section) host_section.connect_wifi()
    }

    implicitHeight: 14 + network_column.height

    component Label: Text {
        textFormat: Text.PlainText
        color: DeviceConfigurationLook.text
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Item {
        id: network_section
        objectName: "network_section"
        x: 14
        y: 14
        width: form.column_width
        height: network_column.height
        opacity: form.available ? 1.0 : 0.4

        Column {
            id: network_column
            width: form.column_width
            spacing: 6

            WifiSectionCaption {
                objectName: "network_title"
                width: form.column_width
                text: UiTexts.wifi_sec_network
            }

            Item {
                width: form.column_width
                height: Math.max(Math.ceil(status_label.implicitHeight), Math.ceil(status_value.implicitHeight))
                Label {
                    id: status_label
                    objectName: "status_label"
                    x: 0
                    width: implicitWidth
                    height: parent.height
                    text: UiTexts.wifi_status_label
                    font.weight: 700
                    verticalAlignment: Text.AlignVCenter
                }
                Label {
                    id: status_value
                    objectName: "status_value"
                    x: status_label.width + 10
                    width: Math.max(0, parent.width - x)
                    height: parent.height
                    text: DeviceState.wifi_connected ? UiTexts.wifi_net_connected_prefix + DeviceState.wifi_connected_ssid
                                                     : UiTexts.wifi_net_disconnected
                    wrapMode: Text.WordWrap
                    font.weight: 600
                    verticalAlignment: Text.AlignVCenter
                    color: DeviceState.wifi_connected ? "#4CAF50" : "#FF5722"
                }
            }

            Label {
                objectName: "select_network_label"
                width: form.column_width
                text: UiTexts.lbl_wifi_select_network
                font.weight: 700
            }

            Item {
                objectName: "network_list_frame"
                width: form.column_width
                height: 96
                WifiNetworkList {
                    id: network_list
                    objectName: "network_list"
                    x: 2 + 110 + 10
                    y: 2
                    width: Math.max(0, parent.width - x - 2)
                    height: 92
                    enabled: form.available
                    networks: DeviceState.wifi_network_rows
                    selected_ssid: DeviceState.wifi_selected_ssid
                    scanning: DeviceState.wifi_scanning
                    scan_failed: DeviceState.wifi_scan_failed
                    // Linked with the device global both ways.
                    scroll_offset: DeviceState.wifi_scroll_offset
                    onScroll_offsetChanged: {
                        if (scroll_offset === DeviceState.wifi_scroll_offset) return
                        DeviceState.wifi_scroll_offset = scroll_offset
                        scroll_offset = Qt.binding(() => DeviceState.wifi_scroll_offset)
                    }
                    onNetwork_clicked: (ssid) => {
                        DeviceState.wifi_choose_network(ssid)
                        password_field.focus_input()
                    }
                }
            }

            Label {
                objectName: "connect_title"
                width: form.column_width
                text: UiTexts.wifi_connect_title
                font.weight: 700
            }

            Item {
                id: credentials
                objectName: "credentials"
                width: form.column_width
                height: 74
                readonly property real rows_width: Math.max(0, width - 10 - 1 - 10 - 120)

                Column {
                    width: credentials.rows_width
                    spacing: 6

                    Item {
                        width: credentials.rows_width
                        height: 34
                        Label {
                            objectName: "ssid_label"
                            x: 2
                            y: 2
                            width: 110
                            height: 30
                            text: UiTexts.lbl_wifi_network
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                        }
                        TextFieldBox {
                            id: ssid_field
                            objectName: "ssid_field"
                            x: 2 + 110 + 10
                            y: 2
                            width: Math.max(160, parent.width - x - 2)
                            height: 30
                            placeholder_text: UiTexts.placeholder_wifi_ssid
                            enabled: form.available
                            text: DeviceState.wifi_ssid
                            // Linked with the device global both ways; the
                            // program then updates the form for the new name.
                            onTextChanged: {
                                if (text === DeviceState.wifi_ssid) return
                                DeviceState.wifi_ssid = text
                                text = Qt.binding(() => DeviceState.wifi_ssid)
                            }
                            onEdited: (value) => DeviceState.wifi_enter_ssid(value)
                            onKey_pressed: (event) => {
                                if (DeviceConfigurationLook.swallows_key(event.text, DeviceState.wifi_ssid, 32))
                                    event.accepted = true
                            }
                        }
                    }
                    Item {
                        width: credentials.rows_width
                        height: 34
                        Label {
                            objectName: "password_label"
                            x: 2
                            y: 2
                            width: 110
                            height: 30
                            text: UiTexts.lbl_wifi_password
                            verticalAlignment: Text.AlignVCenter
                            elide: Text.ElideRight
                        }
                        TextFieldBox {
                            id: password_field
                            objectName: "password_field"
                            x: 2 + 110 + 10
                            y: 2
                            width: Math.max(160, parent.width - x - 2)
                            height: 30
                            input_type: 1
                            placeholder_text: UiTexts.placeholder_wifi_password
                            enabled: form.available
                            text: DeviceState.wifi_password
                            onTextChanged: {
                                if (text === DeviceState.wifi_password) return
                                DeviceState.wifi_password = text
                                text = Qt.binding(() => DeviceState.wifi_password)
                            }
                            onAccepted: form.save_requested()
                        }
                    }
                }

                Rectangle {
                    objectName: "save_separator"
                    x: credentials.rows_width + 10
                    y: 0
                    width: 1
                    height: 74
                    color: DeviceConfigurationLook.list_line
                }

                DialogButton {
                    id: save_button
                    objectName: "wifi_save_button"
                    x: credentials.width - 120
                    y: 22
                    width: 120
                    enabled: form.save_enabled
                    opacity: enabled ? 1.0 : 0.5
                    text: UiTexts.btn_wifi_save
                    dark: DeviceConfigurationLook.dark
                    dark_background: DeviceConfigurationLook.dark_faces
                    onClicked: form.save_requested()
                }
            }

            Loader {
                id: not_found_loader
                objectName: "not_found_note"
                active: DeviceState.wifi_form_flag
                visible: active
                width: form.column_width
                sourceComponent: Label {
                    width: form.column_width
                    text: UiTexts.wifi_network_not_found
                    wrapMode: Text.WordWrap
                    color: DeviceConfigurationLook.wifi_note
                }
            }
            Loader {
                id: disconnect_loader
                objectName: "disconnect_note"
                active: DeviceState.wifi_switch_warning
                visible: active
                width: form.column_width
                sourceComponent: Label {
                    width: form.column_width
                    text: UiTexts.wifi_network_will_disconnect
                    wrapMode: Text.WordWrap
                    color: DeviceConfigurationLook.wifi_note
                }
            }
        }
    }
}
