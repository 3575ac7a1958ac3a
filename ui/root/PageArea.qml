import QtQuick
import Vurnal
import Vurnal.Globals
import Vurnal.Widgets
import Vurnal.Workers
import Vurnal.Events
import Vurnal.Settings
import Vurnal.Tags
import Vurnal.Devices
import Vurnal.Reports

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
        EventsPage {
            objectName: "events_page"
            anchors.fill: parent
            page_width: parent.width
            page_height: parent.height
            main_window_width: area.main_window_width
            main_window_height: area.main_window_height
        }
    }
    Item {
        objectName: "page_tags"
        anchors.fill: parent
        visible: area.current_page === 1
        TagsPage {
            objectName: "tags_page"
            anchors.fill: parent
            page_width: parent.width
            page_height: parent.height
            main_window_width: area.main_window_width
            main_window_height: area.main_window_height
        }
    }
    Item {
        objectName: "page_devices"
        anchors.fill: parent
        visible: area.current_page === 3
        DevicesPage {
            objectName: "devices_page"
            anchors.fill: parent
        }
    }
    Item {
        objectName: "page_reports"
        anchors.fill: parent
        visible: area.current_page === 4
        ReportsPage {
            objectName: "reports_page"
            anchors.fill: parent
            page_width: parent.width
            page_height: parent.height
            main_window_width: area.main_window_width
            main_window_height: area.main_window_height
        }
    }
    Item {
        objectName: "page_settings"
        anchors.fill: parent
        visible: area.current_page === 5
        SettingsPage { objectName: "settings_page"; anchors.fill: parent }
    }
    Item {
        objectName: "page_contact"
        anchors.fill: parent
        visible: area.current_page === 6
        AboutScreen { objectName: "contact_page"; anchors.fill: parent }
    }
}
