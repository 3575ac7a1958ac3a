import QtQuick
import QtTest
import Vurnal.Globals
import Vurnal.Widgets
import Vurnal.Devices

// The configuration panel's own rules over the device global, with no
// program handlers: the title, the tab gates, the step buttons, the
// sliders' snapping, the factory reset, the keys and the alias save.
Item {
    id: root
    width: 700
    height: 760

    Component {
        id: panel_component
        DeviceConfiguration { width: 640; height: 700 }
    }

    SignalSpy { id: contrast_spy; target: DeviceState; signalName: "set_contrast" }
    SignalSpy { id: brightness_spy; target: DeviceState; signalName: "set_brightness" }
    SignalSpy { id: idle_spy; target: DeviceState; signalName: "set_idle_brightness" }
    SignalSpy { id: reset_spy; target: DeviceState; signalName: "reset_display_settings" }
    SignalSpy { id: alias_spy; target: DeviceState; signalName: "edit_alias" }

    // Each alias save with the duplicate answer it carried.
    property var alias_flags: []
    Connections {
        target: DeviceState
        function onEdit_alias() { root.alias_flags.push(DeviceState.alias_edit_flag) }
    }

    TestCase {
        id: test_case
        name: "ConfigurationPanel"
        when: windowShown

        property var panel: null

        function init() {
            DeviceState.config_open = true
            DeviceState.config_tab = 0
            DeviceState.panel_device_mac = "AA:BB:CC:00:00:01"
            DeviceState.config_device_identity = "M563W (MAC: AA:BB:CC:00:00:01)"
            DeviceState.config_device_alias = ""
            DeviceState.config_alias_input = "Hala"
            DeviceState.panel_available = true
            DeviceState.panel_loading = false
            DeviceState.panel_error = false
            DeviceState.panel_flag_1 = true
            DeviceState.panel_flag_2 = true
            DeviceState.panel_flag_3 = true
            DeviceState.panel_flag_4 = true
            DeviceState.panel_flag_5 = true
            DeviceState.panel_flag_6 = true
            DeviceState.wifi_tab_blocked = false
            DeviceState.wifi_config_available = true
            DeviceState.contrast = 50
            DeviceState.contrast_slider = 50
            DeviceState.brightness = 6
            DeviceState.brightness_slider = 6
            DeviceState.brightness_percent = 60
            DeviceState.idle = true
            DeviceState.idle_brightness = 2
            panel = createTemporaryObject(panel_component, root)
            panel.after_show()
            // Positioners place the tabs when the window polishes.
            waitForRendering(panel)
            for (const s of [contrast_spy, brightness_spy, idle_spy, reset_spy, alias_spy]) s.clear()
            root.alias_flags = []
        }
        function cleanup() {
            DeviceState.config_tab = 0
        }

        function named(item, name) {
            if (!item) return null
            if (item.objectName === name) return item
            for (let i = 0; i < item.children.length; ++i) {
                const found = named(item.children[i], name)
                if (found) return found
            }
            return null
        }
        function find(name) { return named(panel, name) }
        function slider_access(row) { return named(find(row), "slider").access }
        function tab(i) { return panel.tab_bar.tab_at(i).control }

        function test_title_has_two_lines_and_names_the_alias() {
            compare(panel.title_text, "Konfiguracja rejestratora M563W (MAC: AA:BB:CC:00:00:01)\n(ALIAS: --)")
            DeviceState.config_device_alias = "Brama"
            compare(panel.title_text, "Konfiguracja rejestratora M563W (MAC: AA:BB:CC:00:00:01)\n(ALIAS: Brama)")
            DeviceState.config_device_identity = ""
            compare(panel.title_text, "Konfiguracja rejestratora \n(ALIAS: Brama)")
            verify(panel.header.height > 30)
        }

        // Keys and clicks cannot keep a tab that may not be used.
        function test_unusable_tabs_are_left_at_once_data() {
            return [
                { tag: "kept to the alias", blocked: true, wifi: true, display: true, pick: 1, expected: 0 },
                { tag: "kept to the alias, display", blocked: true, wifi: true, display: true, pick: 3, expected: 0 },
                { tag: "no Wi-Fi", blocked: false, wifi: false, display: true, pick: 2, expected: 1 },
                { tag: "no display", blocked: false, wifi: true, display: false, pick: 3, expected: 1 },
                { tag: "all usable", blocked: false, wifi: true, display: true, pick: 3, expected: 3 },
            ]
        }
        function test_unusable_tabs_are_left_at_once(data) {
            DeviceState.wifi_tab_blocked = data.blocked
            DeviceState.wifi_config_available = data.wifi
            DeviceState.panel_flag_4 = data.display
            const bar = panel.tab_bar
            bar.forceActiveFocus()
            for (let i = 0; i < data.pick; ++i) keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Return)
            compare(DeviceState.config_tab, data.expected)
            // A disabled tab is dimmed and ignores the pointer.
            if (data.expected !== data.pick) {
                compare(bar.tab_at(data.pick).opacity, 0.35)
                mouseClick(tab(data.pick))
                compare(DeviceState.config_tab, data.expected)
            }
        }

        // Capped to a low window the panel scrolls; the wheel over the tabs
        // still changes the tab and leaves the scroll position, and over the
        // page below it scrolls.
        function test_wheel_over_the_tabs_changes_tab_also_in_a_scrolling_panel_data() {
            return [{ tag: "whole panel shown", height: 900 }, { tag: "capped, scrolling", height: 400 }]
        }
        function test_wheel_over_the_tabs_changes_tab_also_in_a_scrolling_panel(data) {
            panel.height = data.height
            waitForRendering(panel)
            const scrolls = data.height < panel.content_height
            compare(panel.scroll.max_scroll_y > 0, scrolls)
            const before = panel.scroll.viewport_y
            mouseWheel(tab(1), 5, 5, 0, -120)
            compare(DeviceState.config_tab, 1)
            compare(panel.scroll.viewport_y, before)
            mouseWheel(tab(1), 5, 5, 0, 120)
            compare(DeviceState.config_tab, 0)
            compare(panel.scroll.viewport_y, before)
            mouseWheel(panel.alias_page, 10, 200, 0, -120)
            compare(panel.scroll.viewport_y < before, scrolls)
            compare(DeviceState.config_tab, 0)
        }

        // Clicking the tab already selected must not cut it off the bar.
        function test_a_tab_clicked_while_selected_can_be_selected_again() {
            mouseClick(tab(0))
            mouseClick(tab(1))
            compare(DeviceState.config_tab, 1)
            mouseClick(tab(0))
            compare(DeviceState.config_tab, 0)
            verify(tab(0).is_current)
        }

        function test_step_buttons_follow_their_flags() {
            DeviceState.contrast = 97
            verify(panel.contrast_increase_enabled)
            panel.contrast_increase_apply()
            compare(contrast_spy.signalArguments[0][1], 100)
            DeviceState.contrast = 100
            verify(!panel.contrast_increase_enabled)
            panel.contrast_increase_clicked()  // the accessible press checks the flag
            compare(contrast_spy.count, 1)
            DeviceState.contrast = 0
            verify(!panel.contrast_decrease_enabled)
            DeviceState.idle_brightness = 6
            verify(!panel.idle_brightness_increase_enabled)
            verify(panel.idle_brightness_decrease_enabled)
            DeviceState.idle = false
            verify(!panel.idle_brightness_decrease_enabled)
            DeviceState.idle = true
            DeviceState.panel_available = false
            verify(!panel.contrast_decrease_enabled && !panel.brightness_increase_enabled)
            DeviceState.panel_available = true
            DeviceState.brightness = 10
            DeviceState.panel_flag_2 = false
            verify(!panel.brightness_decrease_enabled)
        }

        // A slider value snaps to the step; the setter is raised only when it
        // differs, and the slider shows the setting again afterwards.
        function test_sliders_snap_data() {
            return [
                { tag: "contrast 37", row: "contrast_row", value: 37, raised: 35 },
                { tag: "contrast 37.5", row: "contrast_row", value: 37.5, raised: 40 },
                { tag: "contrast 2.4", row: "contrast_row", value: 2.4, raised: 0 },
                { tag: "contrast 47.5", row: "contrast_row", value: 47.5, raised: -1 },
                { tag: "contrast 52.4", row: "contrast_row", value: 52.4, raised: -1 },
                { tag: "contrast 52.5", row: "contrast_row", value: 52.5, raised: 55 },
                { tag: "brightness 6.5", row: "brightness_row", value: 6.5, raised: 7 },
                { tag: "brightness 6.49", row: "brightness_row", value: 6.49, raised: -1 },
                { tag: "idle above brightness", row: "idle_brightness_row", value: 9, raised: 6 },
                { tag: "idle 4", row: "idle_brightness_row", value: 4, raised: 4 },
                { tag: "idle equal", row: "idle_brightness_row", value: 2.4, raised: -1 },
            ]
        }
        function test_sliders_snap(data) {
            const spy = data.row === "contrast_row" ? contrast_spy : data.row === "brightness_row" ? brightness_spy : idle_spy
            const access = slider_access(data.row)
            access.value = data.value
            compare(spy.count, data.raised < 0 ? 0 : 1)
            if (data.raised >= 0) compare(Array.from(spy.signalArguments[0]), ["AA:BB:CC:00:00:01", data.raised])
            // No handler took the change: the slider is back at the setting.
            const setting = data.row === "contrast_row" ? DeviceState.contrast
                          : data.row === "brightness_row" ? DeviceState.brightness
                          : Math.min(DeviceState.brightness, DeviceState.idle_brightness)
            compare(named(find(data.row), "slider").value, setting)
        }

        // With no program to take them, picks and toggles fall back to the
        // recorder's values instead of keeping the user's choice on screen.
        function test_choices_show_the_device_global_again() {
            DeviceState.reader = false
            DeviceState.icons = true
            const usb_mode = find("usb_mode_choice")
            compare(usb_mode.current_index, 1)
            usb_mode.pick(0)
            compare(usb_mode.current_index, 1)
            DeviceState.reader = true
            compare(usb_mode.current_index, 0)
            const icons = find("show_icons_check")
            icons.toggle()
            verify(icons.checked)
            DeviceState.icons = false
            verify(!icons.checked)
            const idle = find("idle_choice")
            idle.pick(0)
            compare(idle.current_index, 1)
        }

        function test_value_texts() {
            compare(named(find("contrast_row"), "value_text").text, "50%")
            compare(named(find("brightness_row"), "value_text").text, "60%")
            compare(named(find("idle_brightness_row"), "value_text").text, "20%")
            DeviceState.idle = false
            compare(named(find("idle_brightness_row"), "value_text").text, "60%")
            DeviceState.panel_flag_2 = false
            compare(named(find("brightness_row"), "value_text").text, "—")
            compare(named(find("idle_brightness_row"), "value_text").text, "—")
            compare(named(find("contrast_row"), "value_text").text, "50%")
        }

        function test_factory_reset_sends_the_reset_then_an_empty_alias() {
            verify(panel.factory_reset_enabled)
            mouseClick(panel.factory_reset_button)
            compare(reset_spy.count, 1)
            compare(reset_spy.signalArguments[0][0], "AA:BB:CC:00:00:01")
            compare(alias_spy.count, 1)
            compare(Array.from(alias_spy.signalArguments[0]), ["AA:BB:CC:00:00:01", ""])
            compare(root.alias_flags, [false])
            compare(DeviceState.config_alias_input, "")
        }

        function test_factory_reset_is_off_data() {
            return [
                { tag: "Wi-Fi tab", name: "config_tab", value: 2 },
                { tag: "busy", name: "panel_loading", value: true },
                { tag: "not read", name: "panel_flag_1", value: false },
                { tag: "no switches", name: "panel_flag_3", value: false },
                { tag: "display without brightness", name: "panel_flag_2", value: false },
                { tag: "recorder gone", name: "panel_available", value: false },
            ]
        }
        function test_factory_reset_is_off(data) {
            DeviceState[data.name] = data.value
            verify(!panel.factory_reset_enabled)
            verify(!panel.factory_reset_button.enabled)
            panel.factory_reset_clicked()
            compare(reset_spy.count, 0)
            compare(alias_spy.count, 0)
        }

        // Return no longer starts the factory reset; Escape always closes.
        function test_return_does_nothing_and_escape_closes() {
            const close_spy = createTemporaryObject(spy_component, test_case, { target: panel, signalName: "close_requested" })
            panel.take_focus()
            keyClick(Qt.Key_Return)
            compare(reset_spy.count, 0)
            compare(alias_spy.count, 0)
            keyClick(Qt.Key_Escape)
            compare(close_spy.count, 1)
        }
        Component { id: spy_component; SignalSpy {} }

        function test_alias_save_asks_about_a_duplicate_and_shows_only_its_own_result() {
            const save = find("save_alias_button")
            mouseClick(save)
            mouseClick(save)  // in progress: one save
            compare(alias_spy.count, 1)
            compare(Array.from(alias_spy.signalArguments[0]), ["AA:BB:CC:00:00:01", "Hala"])
            verify(!find("alias_field").enabled)

            // The program found another recorder with it.
            DeviceState.alias_edit_seq += 1
            verify(panel.alias_duplicate_visible)
            compare(save.text, "Kontynuuj")
            mouseClick(save)
            compare(root.alias_flags, [false, true])

            // Another alias's result is not this save's; a failure shows as such.
            DeviceState.alias_result_device = "AA:BB:CC:00:00:01"
            DeviceState.alias_result_alias = "Inny"
            DeviceState.alias_result_code = "OK_ALIAS"
            DeviceState.alias_result_seq += 1
            verify(panel.alias_save_in_progress)
            DeviceState.alias_result_alias = "Hala"
            DeviceState.alias_result_code = "ERR_ALIAS"
            DeviceState.alias_result_seq += 1
            verify(!panel.alias_save_in_progress)
            const row = find("alias_result_row")
            verify(row.active)
            compare(row.item.text, "Nie udało się zapisać aliasu urządzenia.")
            compare(save.text, "Zapisz alias")

            // A new session shows nothing of the old one.
            DeviceState.config_popup_request += 1
            verify(!row.active)
        }
    }
}
