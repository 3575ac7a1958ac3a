import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals
import Vurnal.Widgets

// Summary of a worker import: workers and cards read, added and skipped.
AppPopup {
    id: popup
    // Import counts are stored as [added, further, read, skipped].
    function count(list, i) {
        return list && list.length > i ? Number(list[i]) : 0
    }
    readonly property var workers: SettingsState.workers_import_counts
    readonly property var tags: SettingsState.tags_import_counts
    fixed_height: 260

    DialogHeader {
        objectName: "header"
        title: UiTexts.popup_import_done_title
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
    }
    Gap { size: 10 }
    ColumnLayout {
        spacing: 4
        Layout.fillWidth: true
        PopupText {
            objectName: "line1"
            bold: true; color: "#4CAF50"; wrapMode: Text.NoWrap
            text: UiTexts.lbl_read_count_prefix + popup.count(popup.workers, 2) + UiTexts.lbl_read_workers_suffix
        }
        PopupText {
            objectName: "line2"
            bold: true; color: "#4CAF50"; wrapMode: Text.NoWrap
            text: UiTexts.lbl_added_count_prefix + popup.count(popup.workers, 0)
                  + UiTexts.lbl_skipped_count + popup.count(popup.workers, 3)
        }
        Gap { size: 6 }
        PopupText {
            objectName: "line3"
            bold: true; color: "#4CAF50"; wrapMode: Text.NoWrap
            text: UiTexts.lbl_read_count_prefix + popup.count(popup.tags, 2) + UiTexts.lbl_read_tags_suffix
        }
        PopupText {
            objectName: "line4"
            bold: true; color: "#4CAF50"; wrapMode: Text.NoWrap
            text: UiTexts.lbl_added_count_prefix + popup.count(popup.tags, 0)
                  + UiTexts.lbl_skipped_count + popup.count(popup.tags, 3)
        }
    }
    PopupText {
        objectName: "message"
        visible: text !== ""
        bold: true
        color: "#FF5722"
        text: SettingsState.workers_import_text
    }
    Gap {}
    CloseButtonRow { onClicked: popup.close_popup() }
}
