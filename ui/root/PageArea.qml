import QtQuick
import Vurnal
import Vurnal.Globals
import Vurnal.Widgets
import Vurnal.Workers

// The seven pages, one shown at a time; hidden pages keep their state.
Item {
    id: area
    property int current_page: 0
    // Unscaled size of the window content; dialogs centre themselves in it.
    property real main_window_width: width
    property real main_window_height: height
    clip: true

    Item {
        objectName: "page_workers"
        anchors.fill: parent
        visible: area.current_page === 0
        WorkersPage {
            objectName: "workers_page"
            anchors.fill: parent
            page_width: parent.width
            page_height: parent.height
            main_window_width: area.main_window_width
            main_window_height: area.main_window_height
        }
    }
    Item {
        objectName: "page_events"
        anchors.fill: parent
        visible: area.current_page === 2
        PagePlaceholder { objectName: "events_page"; anchors.fill: parent; page_name: "EventsPage"; caption: UiTexts.nav_events }
    }
    Item {
        objectName: "page_tags"
        anchors.fill: parent
        visible: area.current_page === 1
        PagePlaceholder { objectName: "tags_page"; anchors.fill: parent; page_name: "TagsPage"; caption: UiTexts.nav_tags }
    }
    Item {
        objectName: "page_devices"
        anchors.fill: parent
        visible: area.current_page === 3
        ScrollPanel {
            objectName: "devices_scroll"
            anchors.fill: parent
            fit_content_width: true
            viewport_height: devices_page.implicitHeight
            PagePlaceholder {
                id: devices_page
                objectName: "devices_page"
                width: parent ? parent.width : 0
                implicitHeight: 200
                height: implicitHeight
                page_name: "DevicesPage"
                caption: UiTexts.nav_devices
            }
        }
    }
    Item {
        objectName: "page_reports"
        anchors.fill: parent
        visible: area.current_page === 4
        PagePlaceholder { objectName: "reports_page"; anchors.fill: parent; page_name: "ReportsPage"; caption: UiTexts.nav_reports }
    }
    Item {
        objectName: "page_settings"
        anchors.fill: parent
        visible: area.current_page === 5
        PagePlaceholder { objectName: "settings_page"; anchors.fill: parent; page_name: "SettingsPage"; caption: UiTexts.nav_settings }
    }
    Item {
        objectName: "page_contact"
        anchors.fill: parent
        visible: area.current_page === 6
        AboutScreen { objectName: "contact_page"; anchors.fill: parent }
    }
}
