import QtQuick
import QtTest
import Vurnal.Globals
import Vurnal.Widgets
import Vurnal.Settings

// The page frame: tab bar, keys, wheel, the tab-change guard and the panels.
Item {
    id: root
    width: 1045
    height: 900

    Rectangle {
        anchors.fill: parent
        color: ThemeMode.dark ? "#333333" : "#CCCBC9"
    }

    SettingsPage {
        id: page
        width: root.width
        height: root.height
    }

    function calls_named(name) {
        return fixture.calls.filter((c) => c.name === name)
    }

    TestCase {
        id: test
        name: "SettingsPage"
        when: windowShown

        function init() {
            fixture.reset()
            root.width = 1045
            root.height = 900
            page.selected_tab = 0
            page.focused_tab = 0
            root.forceActiveFocus()
            mouseMove(root, root.width - 1, root.height - 1)
            fixture.clear_calls()
        }

        function tab(i) {
            return page.tab_bar.tab_at(i).control
        }

        // Moved onto first, as a pointer does, so hovering ends when it leaves.
        function click_tab(i) {
            mouseMove(tab(i), 5, 5)
            mouseClick(tab(i), 5, 5)
        }

        function test_starts_on_the_system_tab_with_only_its_panel_shown() {
            compare(page.selected_tab, 0)
            compare(page.panels.map((p) => p.visible), [true, false, false, false])
            compare([0, 1, 2, 3].map((i) => tab(i).title), ["System", "Czas pracy", "Raporty", "Wyświetlanie"])
            compare(page.tab_bar.count, 4)
        }

        function test_a_click_selects_without_taking_the_keyboard_focus() {
            click_tab(2)
            compare(page.selected_tab, 2)
            compare(page.panels.map((p) => p.visible), [false, false, true, false])
            verify(tab(2).is_current)
            verify(!page.tab_bar.activeFocus)
            compare(page.tab_bar.focused_index, -1)
            verify(!tab(0).focus_ring_part.active)
        }

        function test_keys_move_the_mark_and_select() {
            page.tab_bar.forceActiveFocus(Qt.TabFocusReason)
            verify(page.tab_bar.activeFocus)
            verify(tab(0).focus_ring_part.active)
            keyClick(Qt.Key_Left)
            compare(page.focused_tab, 0)
            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Right)
            compare(page.focused_tab, 2)
            verify(tab(2).focus_ring_part.active && !tab(0).focus_ring_part.active)
            compare(page.selected_tab, 0)
            keyClick(Qt.Key_Return)
            compare(page.selected_tab, 2)

            keyClick(Qt.Key_Right)
            keyClick(Qt.Key_Right)
            compare(page.focused_tab, 3)
            keyPress(Qt.Key_Space)
            compare(page.selected_tab, 2, "Space selects on release, not on press")
            keyRelease(Qt.Key_Space)
            compare(page.selected_tab, 3)
        }

        function test_the_mark_stays_where_the_keys_left_it() {
            page.tab_bar.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Right)
            root.forceActiveFocus()
            compare(page.tab_bar.focused_index, -1)
            click_tab(3)
            page.tab_bar.forceActiveFocus(Qt.TabFocusReason)
            compare(page.tab_bar.focused_index, 1)
        }

        function test_the_wheel_steps_within_the_tabs() {
            const t = tab(0)
            mouseWheel(t, t.width / 2, t.height / 2, 0, -120)
            compare(page.selected_tab, 1)
            mouseWheel(t, t.width / 2, t.height / 2, 0, 120)
            mouseWheel(t, t.width / 2, t.height / 2, 0, 120)
            compare(page.selected_tab, 0)
            page.selected_tab = 3
            mouseWheel(t, t.width / 2, t.height / 2, 0, -120)
            compare(page.selected_tab, 3)
        }

        // Every way of changing the tab is undone while a margin is invalid.
        function test_guard_keeps_the_reports_tab_while_a_margin_is_invalid_data() {
            return [
                { tag: "click", act: () => click_tab(0) },
                { tag: "return", act: () => { page.tab_bar.forceActiveFocus(Qt.TabFocusReason); keyClick(Qt.Key_Return) } },
                { tag: "space", act: () => { page.tab_bar.forceActiveFocus(Qt.TabFocusReason); keyClick(Qt.Key_Space) } },
                { tag: "wheel", act: () => mouseWheel(tab(0), 5, 5, 0, -120) },
                { tag: "assignment", act: () => { page.selected_tab = 1 } }
            ]
        }
        function test_guard_keeps_the_reports_tab_while_a_margin_is_invalid(data) {
            click_tab(2)
            const field = page.reports_tab.left_row.field
            field.set_value("")
            verify(SettingsState.margins_flag)
            page.focused_tab = 1
            data.act()
            compare(page.selected_tab, 2)
            verify(page.panels[2].visible)
            verify(tab(2).is_current && !tab(0).is_current && !tab(1).is_current && !tab(3).is_current)

            field.set_value("5")
            verify(!SettingsState.margins_flag)
            click_tab(0)
            compare(page.selected_tab, 0)
        }

        function test_panels_are_at_least_780_wide_and_as_high_as_their_form_data() {
            return [{ tag: "779", width: 779, bar: true, form: 780 },
                    { tag: "780", width: 780, bar: false, form: 780 },
                    { tag: "900", width: 900, bar: false, form: 900 }]
        }
        function test_panels_are_at_least_780_wide_and_as_high_as_their_form(data) {
            root.height = 2000
            root.width = data.width
            for (let i = 0; i < 4; ++i) {
                const panel = page.panels[i], form = page.tabs[i]
                compare(panel.width, data.width)
                compare(panel.h_bar_visible, data.bar, "panel " + i)
                verify(!panel.v_bar_visible)
                compare(form.width, data.form, "form " + i)
                compare(form.height, form.preferred_height)
                compare(panel.viewport_height, form.preferred_height)
            }
        }

        function test_a_hidden_tab_keeps_its_scroll_position() {
            root.height = 300
            click_tab(1)
            const panel = page.panels[1]
            verify(panel.v_bar_visible)
            mouseWheel(panel, 100, 100, 0, -120)
            const offset = panel.viewport_y
            verify(offset < 0)
            click_tab(3)
            click_tab(1)
            compare(panel.viewport_y, offset)
        }

        function test_dragging_the_form_does_not_scroll_it() {
            root.height = 300
            const panel = page.panels[0]
            mouseDrag(panel, 400, 250, 0, -150)
            compare(panel.viewport_y, 0)
        }

        function test_language_change_retitles_the_tabs_and_keeps_the_selection() {
            click_tab(3)
            UiTexts.tab_display = "Display"
            compare(tab(3).title, "Display")
            compare(page.selected_tab, 3)
        }

        // Idle tabs: baseline always, separator unless last or left of the current tab.
        function test_tab_look_follows_the_current_tab() {
            page.selected_tab = 1
            compare([0, 1, 2, 3].map((i) => tab(i).hovered), [false, false, false, false])
            compare([0, 1, 2, 3].map((i) => tab(i).baseline_part.active), [true, false, true, true])
            compare([0, 1, 2, 3].map((i) => tab(i).separator_part.active), [false, false, true, false])
            compare(tab(1).caption.font.weight, 600)
            compare(tab(0).caption.font.weight, 400)
            compare(tab(1).tile.border.width, 1)
            mouseMove(tab(2), 5, 5)
            tryCompare(tab(2), "hovered", true)
            verify(!tab(2).baseline_part.active && !tab(2).separator_part.active)
            compare(tab(2).tile.color, Qt.rgba(0, 0, 0, 10 / 255))
            mouseMove(root, 1, root.height - 1)
        }

        function test_a_disabled_tab_ignores_clicks_and_shows_no_ring() {
            const bar = page.tab_bar
            bar.tab_enabled = [true, true, false, true]
            click_tab(2)
            compare(page.selected_tab, 0)
            page.focused_tab = 2
            bar.forceActiveFocus(Qt.TabFocusReason)
            verify(!tab(2).focus_ring_part.active)
            bar.tab_enabled = []
        }
    }
}
