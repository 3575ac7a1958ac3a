import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals
import Vurnal.Widgets

// Left navigation column: seven page buttons, then the status block with the
// UI scale, the connected recorders, the scan countdown and the fetch button.
Item {
    id: column

    required property var window
    // Widest of the six measured captions (the contact caption is not measured).
    readonly property real widest_label_width: Math.max(m0.implicitWidth, m1.implicitWidth, m2.implicitWidth,
                                                        m3.implicitWidth, m4.implicitWidth, m5.implicitWidth)
    readonly property real label_inset: Math.max(6, (154 - widest_label_width) / 2)
    readonly property var scale_choices: ["70%", "80%", "90%", "100%", "110%", "120%", "130%", "140%", "150%"]
    readonly property color text_color: ThemeMode.dark ? "#E8E8E8" : "#000000"
    readonly property alias scale_box: scale_box
    readonly property alias fetch_button: fetch_button
    readonly property alias countdown_text: countdown_text
    readonly property alias connected_text: connected_text

    NavIcons { id: icons }

    // Captions measured for the label inset; never visible.
    Row {
        objectName: "measuring_row"
        parent: column.parent
        x: 0
        y: 0
        width: 2000
        height: 0
        clip: true
        Text { id: m0; text: UiTexts.nav_workers; textFormat: Text.PlainText; font.pixelSize: WidgetTheme.default_font_size; Accessible.role: Accessible.StaticText; Accessible.name: text }
        Text { id: m1; text: UiTexts.nav_events; textFormat: Text.PlainText; font.pixelSize: WidgetTheme.default_font_size; Accessible.role: Accessible.StaticText; Accessible.name: text }
        Text { id: m2; text: UiTexts.nav_tags; textFormat: Text.PlainText; font.pixelSize: WidgetTheme.default_font_size; Accessible.role: Accessible.StaticText; Accessible.name: text }
        Text { id: m3; text: UiTexts.nav_devices; textFormat: Text.PlainText; font.pixelSize: WidgetTheme.default_font_size; Accessible.role: Accessible.StaticText; Accessible.name: text }
        Text { id: m4; text: UiTexts.nav_reports; textFormat: Text.PlainText; font.pixelSize: WidgetTheme.default_font_size; Accessible.role: Accessible.StaticText; Accessible.name: text }
        Text { id: m5; text: UiTexts.nav_settings; textFormat: Text.PlainText; font.pixelSize: WidgetTheme.default_font_size; Accessible.role: Accessible.StaticText; Accessible.name: text }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.bottomMargin: 18
        spacing: 10

        Repeater {
            model: [
                { name: "workers", page: 0, icon: icons.workers },
                { name: "tags", page: 1, icon: icons.tags },
                { name: "events", page: 2, icon: icons.events },
                { name: "reports", page: 4, icon: icons.reports },
                { name: "devices", page: 3, icon: icons.devices },
                { name: "settings", page: 5, icon: icons.settings },
                { name: "about", page: 6, icon: icons.contact }
            ]
            NavButton {
                required property var modelData
                objectName: "nav_" + modelData.name
                Layout.leftMargin: 10
                Layout.preferredWidth: 190
                Layout.preferredHeight: 40
                Layout.minimumHeight: 40
                Layout.maximumHeight: 40
                text: UiTexts["nav_" + modelData.name]
                icon: modelData.icon
                content_indent: column.label_inset
                selected: column.window.current_page === modelData.page
                needs_attention: modelData.page === 3
                    ? (column.window.firmware_available_flag || column.window.battery_weak_flag
                       || column.window.clock_error_flag)
                    : modelData.page === 5 ? (column.window.update_available && !column.window.settings_nav_flag)
                    : false
                alert: modelData.page === 3 && column.window.clock_error_flag
                onClicked: column.window.navigate(modelData.page)
            }
        }

        RowLayout {
            objectName: "scale_row"
            spacing: 8
            Layout.leftMargin: 10
            Layout.preferredWidth: 190
            Layout.preferredHeight: 30
            Layout.maximumHeight: 30
            Text {
                objectName: "scale_label"
                text: UiTexts.lbl_ui_scale
                textFormat: Text.PlainText
                font.pixelSize: WidgetTheme.default_font_size
                color: column.text_color
                verticalAlignment: Text.AlignVCenter
                Layout.fillWidth: true
                Layout.preferredHeight: 30
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            ChoiceBox {
                id: scale_box
                objectName: "scale_box"
                model: column.scale_choices
                min_width: 100
                Layout.preferredWidth: 100
                Layout.maximumWidth: 100
                Layout.preferredHeight: 30
                current_index: Math.trunc((SettingsState.ui_scale_percent - 70) / 10)
                onSelected: {
                    const percent = 70 + 10 * current_index
                    current_index = Qt.binding(() => Math.trunc((SettingsState.ui_scale_percent - 70) / 10))
                    SettingsState.ui_scale_percent = percent
                    SettingsState.set_ui_scale(SettingsState.ui_scale_percent)
                }
            }
        }

        Item {
            objectName: "gap"
            Layout.fillHeight: true
            Layout.minimumHeight: 0
        }

        Text {
            id: connected_text
            objectName: "connected_text"
            Layout.leftMargin: 10
            Layout.preferredWidth: 190
            text: UiTexts.nav_connected_devices + column.window.connected_device_count
            textFormat: Text.PlainText
            font.pixelSize: WidgetTheme.default_font_size
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: column.text_color
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Item {
            objectName: "countdown_wrapper"
            Layout.leftMargin: 10
            Layout.preferredWidth: 190
            Layout.preferredHeight: countdown_text.implicitHeight
            Text {
                id: countdown_text
                objectName: "countdown_text"
                anchors.fill: parent
                visible: DeviceState.show_scan_countdown
                text: UiTexts.lbl_scan_in_prefix + column.window.scan_countdown + UiTexts.lbl_scan_in_suffix
                textFormat: Text.PlainText
                font.pixelSize: 12
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: ThemeMode.dark ? "#9E9E9E" : "#000000"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        ActionButton {
            id: fetch_button
            objectName: "fetch_button"
            Layout.leftMargin: 10
            Layout.preferredWidth: 190
            Layout.preferredHeight: 40
            Layout.maximumHeight: 40
            text: UiTexts.nav_fetch_events
            enabled: column.window.connected_device_count > 0
            onClicked: {
                column.window.open_get_events(false)
                column.window.fetch_events_clicked()
            }
        }
    }
}
