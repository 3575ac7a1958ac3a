import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// The display tab: icons on or off, contrast (0-100 % in steps of 5),
// brightness (11 steps shown as 0-100 %), what the display does after 30 s
// without use, and the dimmed brightness (up to the brightness). The sliders
// snap to their steps; every change raises its setter with the recorder's
// MAC, and the controls then show the device global's values again, so a
// change the program refuses does not stay on screen.
Item {
    id: page

    required property Item panel
    readonly property real row_width: width - 24
    readonly property bool ready: page.panel.device_ready
    readonly property alias show_icons_check: show_icons_check
    readonly property alias contrast_row: contrast_row
    readonly property alias brightness_row: brightness_row
    readonly property alias idle_choice: idle_choice
    readonly property alias idle_brightness_row: idle_brightness_row

    function percent(v) {
        return Math.round(v).toFixed(0) + "%"
    }

    // The value of a slider change, snapped to the slider's step; the setter
    // is raised when it differs from the current setting.
    function contrast_moved(v) {
        const c = 5 * DeviceConfigurationLook.rounded(v / 5)
        DeviceState.contrast_slider = c
        if (Math.abs(c - DeviceState.contrast) >= 0.000001)
            DeviceState.set_contrast(DeviceState.panel_device_mac, int_of(c))
        DeviceState.contrast_slider = DeviceState.contrast
    }
    function brightness_moved(v) {
        const b = DeviceConfigurationLook.rounded(v)
        DeviceState.brightness_slider = b
        if (Math.abs(b - DeviceState.brightness) >= 0.000001)
            DeviceState.set_brightness(DeviceState.panel_device_mac, int_of(b))
        DeviceState.brightness_slider = DeviceState.brightness
    }
    function idle_brightness_moved(v) {
        const d = int_of(DeviceConfigurationLook.rounded(v))
        DeviceState.idle_brightness_slider = Math.min(DeviceState.brightness, d)
        const shown = DeviceState.idle_brightness_slider
        if (Math.abs(shown - DeviceState.idle_brightness) >= 0.000001)
            DeviceState.set_idle_brightness(DeviceState.panel_device_mac, int_of(DeviceConfigurationLook.rounded(shown)))
        DeviceState.idle_brightness_slider = idle_slider_value()
    }
    // The idle slider as the program shows it.
    function idle_slider_value() {
        return DeviceState.idle ? Math.min(DeviceState.brightness, DeviceState.idle_brightness) : DeviceState.brightness
    }
    // A number as a 32-bit integer: saturated, 0 for NaN.
    function int_of(v) {
        if (isNaN(v)) return 0
        return Math.max(-2147483648, Math.min(2147483647, Math.trunc(v)))
    }

    Accessible.role: Accessible.Pane
    Accessible.name: UiTexts.device_display

    Column {
        x: 12
        y: 12
        width: page.row_width
        spacing: 18

        CheckBox {
            id: show_icons_check
            objectName: "show_icons_check"
            width: implicitWidth
            text: UiTexts.device_show_icons
            checked: DeviceState.icons
            enabled: page.ready && DeviceState.panel_flag_1 && DeviceState.panel_flag_3
            onToggled: {
                DeviceState.set_icons(DeviceState.panel_device_mac, checked)
                checked = Qt.binding(() => DeviceState.icons)
            }
        }
        Rectangle { width: page.row_width; height: 1; color: DeviceConfigurationLook.divider }

        DeviceConfigurationStepRow {
            id: contrast_row
            objectName: "contrast_row"
            width: page.row_width
            label: UiTexts.device_contrast
            value_text: DeviceState.panel_flag_1 ? page.percent(DeviceState.contrast) : "—"
            minus_allowed: page.panel.contrast_decrease_enabled
            onMinus_apply: page.panel.contrast_decrease_apply()
            onMinus_access: page.panel.contrast_decrease_clicked()
            plus_allowed: page.panel.contrast_increase_enabled
            onPlus_apply: page.panel.contrast_increase_apply()
            onPlus_access: page.panel.contrast_increase_clicked()
            slider_minimum: 0
            slider_maximum: 100
            slider_step: 5
            slider_enabled: page.ready && DeviceState.panel_flag_1
            slider_value: DeviceState.contrast_slider
            onSlider_moved: (v) => page.contrast_moved(v)
        }
        DeviceConfigurationStepRow {
            id: brightness_row
            objectName: "brightness_row"
            width: page.row_width
            label: UiTexts.device_brightness
            value_text: DeviceState.panel_flag_2 ? page.percent(DeviceState.brightness_percent) : "—"
            minus_allowed: page.panel.brightness_decrease_enabled
            onMinus_apply: page.panel.brightness_decrease_apply()
            onMinus_access: page.panel.brightness_decrease_clicked()
            plus_allowed: page.panel.brightness_increase_enabled
            onPlus_apply: page.panel.brightness_increase_apply()
            onPlus_access: page.panel.brightness_increase_clicked()
            slider_minimum: 0
            slider_maximum: 10
            slider_step: 1
            slider_enabled: page.ready && DeviceState.panel_flag_2
            slider_value: DeviceState.brightness_slider
            onSlider_moved: (v) => page.brightness_moved(v)
        }
        Rectangle { width: page.row_width; height: 1; color: DeviceConfigurationLook.divider }

        Item {
            id: idle_row
            width: page.row_width
            height: Math.max(Math.ceil(idle_label.implicitHeight), 32)

            Text {
                id: idle_label
                x: 0
                y: 0
                width: implicitWidth
                height: idle_row.height
                text: UiTexts.device_idle_after
                textFormat: Text.PlainText
                verticalAlignment: Text.AlignVCenter
                color: DeviceConfigurationLook.text
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            ChoiceBox {
                id: idle_choice
                objectName: "idle_choice"
                x: Math.ceil(idle_label.implicitWidth) + 8
                y: 0
                width: Math.max(160, idle_row.width - x)
                height: idle_row.height
                model: [UiTexts.device_idle_nothing, UiTexts.device_idle_set_brightness]
                current_index: DeviceState.idle ? 1 : 0
                enabled: page.ready && DeviceState.panel_flag_1 && DeviceState.panel_flag_6
                onSelected: {
                    DeviceState.set_idle(DeviceState.panel_device_mac, current_index === 1)
                    current_index = Qt.binding(() => DeviceState.idle ? 1 : 0)
                }
            }
        }
        DeviceConfigurationStepRow {
            id: idle_brightness_row
            objectName: "idle_brightness_row"
            width: page.row_width
            label: UiTexts.device_idle_brightness
            label_wraps: true
            value_text: DeviceState.panel_flag_2
                        ? page.percent((DeviceState.idle ? Math.min(DeviceState.brightness, DeviceState.idle_brightness)
                                                         : DeviceState.brightness) * 10)
                        : "—"
            minus_allowed: page.panel.idle_brightness_decrease_enabled
            onMinus_apply: page.panel.idle_brightness_decrease_apply()
            onMinus_access: page.panel.idle_brightness_decrease_clicked()
            plus_allowed: page.panel.idle_brightness_increase_enabled
            onPlus_apply: page.panel.idle_brightness_increase_apply()
            onPlus_access: page.panel.idle_brightness_increase_clicked()
            slider_minimum: 0
            slider_maximum: 10
            slider_step: 1
            slider_enabled: page.ready && DeviceState.panel_flag_1 && DeviceState.panel_flag_6 && DeviceState.idle
            slider_value: DeviceState.idle_brightness_slider
            onSlider_moved: (v) => page.idle_brightness_moved(v)
        }
    }
}
