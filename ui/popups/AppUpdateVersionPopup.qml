import QtQuick
import Vurnal
import QtQuick.Layouts
import Vurnal.Globals
import Vurnal.Widgets

// Which build of the new program version to download: release or development.
AppPopup {
    id: popup

    // The user's pick: "release" or "dev" (empty until a row is clicked). It
    // names the build, not the row's caption, so a change of language keeps it.
    property string picked_version: ""
    readonly property bool release_available: AppUpdateState.check_result_flag
    readonly property bool dev_available: AppUpdateState.build_flag
    // Until the user clicks, the development build when it is offered.
    readonly property string selected_version: picked_version !== "" ? picked_version
        : dev_available ? "dev" : release_available ? "release" : ""
    readonly property bool no_version_available: !release_available && !dev_available

    function pick(version) {
        if (version === "dev" ? dev_available : version === "release" && release_available)
            picked_version = version
    }
    function update() {
        if (no_version_available) return
        AppUpdateState.use_debug_build = dev_available && selected_version === "dev"
        const w = window
        close_popup()
        if (w) w.request_app_download()
    }

    DialogHeader {
        objectName: "header"
        title: UiTexts.popup_app_update_progress_title
        Layout.fillWidth: true
        Layout.preferredHeight: implicitHeight
    }
    Text {
        objectName: "label"
        text: UiTexts.lbl_choose_version
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.weight: 700
        color: ThemeMode.dark ? "#E8E8E8" : "#000000"
        Layout.fillWidth: true
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    ColumnLayout {
        objectName: "version_rows"
        visible: !popup.no_version_available
        spacing: 4
        Layout.fillWidth: true
        VersionOptionRow {
            objectName: "release_row"
            text: UiTexts.opt_version_release
            available: popup.release_available
            selected: popup.selected_version === "release"
            onPicked: popup.pick("release")
        }
        VersionOptionRow {
            objectName: "dev_row"
            text: UiTexts.opt_version_dev
            available: popup.dev_available
            selected: popup.selected_version === "dev"
            onPicked: popup.pick("dev")
        }
    }
    PopupText {
        objectName: "no_version"
        visible: popup.no_version_available
        wrapMode: Text.NoWrap
        color: ThemeMode.dark ? "#9E9E9E" : "#000000"
        text: UiTexts.lbl_no_app_available
    }
    Gap { size: 10 }
    ButtonPairRow {
        left_name: "update_button"
        right_name: "cancel_button"
        left_text: UiTexts.btn_update_app
        right_text: UiTexts.btn_cancel
        left_active: !popup.no_version_available
        onLeft_clicked: popup.update()
        onRight_clicked: popup.close_popup()
    }
}
