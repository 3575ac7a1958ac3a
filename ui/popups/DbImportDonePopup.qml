import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals
import Vurnal.Widgets

// A completed database import with the numbers of workers, cards and events.
AppPopup {
    id: popup
    DialogHeader {
        objectName: "header"
        title: UiTexts.popup_import_db_done_title
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
    }
    Gap { size: 10 }
    PopupText {
        objectName: "message"
        bold: true
        color: "#4CAF50"
        text: UiTexts.lbl_import_db_done
    }
    PopupText {
        objectName: "workers_line"
        wrapMode: Text.NoWrap
        text: UiTexts.nav_workers + ": " + SettingsState.import_db_workers
    }
    PopupText {
        objectName: "tags_line"
        wrapMode: Text.NoWrap
        text: UiTexts.nav_tags + ": " + SettingsState.import_db_tags
    }
    PopupText {
        objectName: "events_line"
        wrapMode: Text.NoWrap
        text: UiTexts.nav_events + ": " + SettingsState.import_db_events
    }
    Gap { size: 10 }
    CloseButtonRow { onClicked: popup.close_popup() }
}
