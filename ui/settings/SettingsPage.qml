pragma ComponentBehavior: Bound
import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// The settings page: a tab bar over four tabs, each form in its own scroll
// panel. All four forms live as long as the page; switching tabs only shows
// one panel and hides the others, which keep their values and scroll
// positions. While a PDF margin is invalid every tab change is undone.
Item {
    id: page

    // The selected tab (0 system, 1 work time, 2 reports, 3 display); not saved.
    property alias selected_tab: tab_bar.current_index
    // The tab the keyboard marks while the tab bar has the focus.
    property alias focused_tab: tab_bar.keyboard_index
    // The last selection the tab-change guard let through.
    property int last_accepted_tab: 0

    readonly property alias tab_bar: tab_bar
    readonly property alias content_area: content_area
    readonly property alias system_tab: system_tab
    readonly property alias work_time_tab: work_time_tab
    readonly property alias reports_tab: reports_tab
    readonly property alias display_tab: display_tab
    readonly property var panels: [system_panel, work_time_panel, reports_panel, display_panel]
    readonly property var tabs: [system_tab, work_time_tab, reports_tab, display_tab]

    // Tab-change guard: with an invalid margin the change is undone at once.
    onSelected_tabChanged: {
        if (SettingsState.margins_flag) selected_tab = last_accepted_tab
        else last_accepted_tab = selected_tab
    }

    SettingControlBar {
        id: tab_bar
        objectName: "settings_tab_bar"
        x: 0
        y: 0
        width: page.width
        titles: [UiTexts.tab_system, UiTexts.tab_worktime, UiTexts.tab_reports, UiTexts.tab_display]
    }

    // One scroll panel per form: at least 780 wide (or the form's minimum),
    // as high as the form wants; the form does not follow pointer drags.
    component FormPanel: ScrollPanel {
        id: panel
        required property int index
        required property string title
        property Item form: null
        anchors.fill: parent
        visible: page.selected_tab === index
        fit_content_width: true
        min_content_width: Math.max(780, form ? form.minimum_width : 0)
        viewport_height: form ? form.preferred_height : 0
        // The body of a tab: Qt's role for the page a tab shows.
        Accessible.role: Accessible.PropertyPage
        Accessible.name: title
    }

    Item {
        id: content_area
        objectName: "settings_content"
        x: 0
        y: tab_bar.height
        width: page.width
        height: Math.max(0, page.height - tab_bar.height)

        FormPanel {
            id: system_panel
            objectName: "system_panel"
            index: 0
            title: UiTexts.tab_system
            form: system_tab
            SettingsSystemTab {
                id: system_tab
                objectName: "system_tab"
                width: system_panel.content_width
                height: system_panel.viewport_height
            }
        }
        FormPanel {
            id: work_time_panel
            objectName: "work_time_panel"
            index: 1
            title: UiTexts.tab_worktime
            form: work_time_tab
            SettingsWorkTimeTab {
                id: work_time_tab
                objectName: "work_time_tab"
                width: work_time_panel.content_width
                height: work_time_panel.viewport_height
            }
        }
        FormPanel {
            id: reports_panel
            objectName: "reports_panel"
            index: 2
            title: UiTexts.tab_reports
            form: reports_tab
            SettingsReportsTab {
                id: reports_tab
                objectName: "reports_tab"
                width: reports_panel.content_width
                height: reports_panel.viewport_height
            }
        }
        FormPanel {
            id: display_panel
            objectName: "display_panel"
            index: 3
            title: UiTexts.tab_display
            form: display_tab
            SettingsDisplayTab {
                id: display_tab
                objectName: "display_tab"
                width: display_panel.content_width
                height: display_panel.viewport_height
            }
        }
    }
}
