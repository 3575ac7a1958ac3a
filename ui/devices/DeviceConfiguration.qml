import QtQuick
import Vurnal.Globals
import Vurnal.Widgets

// The recorder configuration panel: a two-line title, four tabs (alias,
// work modes, Wi-Fi, display), a note with "Wznów" while the recorder does not
// answer, and the factory reset and close buttons, all in a scroll area with
// thin bars. It keeps no settings of its own: it shows the device global and
// raises its callbacks with the recorder's MAC; the program sends the
// changes and writes the outcome back. Only the alias save has state here.
//
// Names of the device global used: recorder `panel_device_mac` (its name in
// `config_device_identity`, alias `config_device_alias`), answers
// `panel_available`, request in flight `panel_loading`, failed
// `panel_error`, settings read `panel_flag_1`, brightness `panel_flag_2`,
// switches `panel_flag_3`, display `panel_flag_4`, card-read reminder
// `panel_flag_5`, idle brightness `panel_flag_6`; the selected tab
// `config_tab`, the session `config_popup_request`.
Item {
    id: panel

    // The alias save in flight and its outcome.
    property bool alias_save_pending: false
    property int alias_save_session: -1
    property string alias_save_device_id: ""
    property string alias_save_text: ""
    property bool alias_duplicate_reported: false
    property bool alias_result_visible: false
    property bool alias_result_ok: false
    property int alias_result_session: -1
    property int refresh_interval: 250
    // Set by after_show(): the change watchers and the re-check timer run.
    property bool started: false

    readonly property int session: DeviceState.config_popup_request
    readonly property bool device_ready: DeviceState.panel_available
    readonly property bool alias_save_in_progress: alias_save_pending && alias_save_session === session
    readonly property bool alias_duplicate_visible: alias_duplicate_reported && alias_save_session === session
    readonly property bool refresh_running: DeviceState.config_open
    readonly property bool save_alias_enabled: device_ready && !alias_save_in_progress
    readonly property bool factory_reset_enabled: DeviceState.config_tab !== 2 && device_ready && DeviceState.panel_flag_1
                                                  && DeviceState.panel_flag_3
                                                  && (!DeviceState.panel_flag_4 || DeviceState.panel_flag_2)
                                                  && !DeviceState.panel_loading && !alias_save_in_progress
    readonly property bool contrast_decrease_enabled: device_ready && DeviceState.panel_flag_1 && DeviceState.contrast > 0
    readonly property bool contrast_increase_enabled: device_ready && DeviceState.panel_flag_1 && DeviceState.contrast < 100
    readonly property bool brightness_decrease_enabled: device_ready && DeviceState.panel_flag_2 && DeviceState.brightness > 0
    readonly property bool brightness_increase_enabled: device_ready && DeviceState.panel_flag_2 && DeviceState.brightness < 10
    readonly property bool idle_adjustable: device_ready && DeviceState.panel_flag_1 && DeviceState.panel_flag_6 && DeviceState.idle
    readonly property bool idle_brightness_decrease_enabled: idle_adjustable && DeviceState.idle_brightness > 0
    readonly property bool idle_brightness_increase_enabled: idle_adjustable
                                                             && DeviceState.idle_brightness < DeviceState.brightness
    readonly property string title_text: UiTexts.device_configuration_title + " " + DeviceState.config_device_identity
                                         + "\n(ALIAS: "
                                         + (DeviceState.config_device_alias !== "" ? DeviceState.config_device_alias : "--")
                                         + ")"
    readonly property string save_alias_caption: alias_duplicate_visible ? UiTexts.btn_continue : UiTexts.btn_save_alias
    readonly property string factory_reset_caption: UiTexts.device_factory_reset
    readonly property bool cancel_row_shown: UiTexts.btn_close !== ""
    readonly property bool error_note_shown: DeviceState.panel_error || !device_ready
    // Tabs that may be selected: the alias tab always, the others unless the
    // configuration is kept to the alias; Wi-Fi and display need their gate.
    readonly property var tab_usable: [true, !DeviceState.wifi_tab_blocked,
        DeviceState.wifi_config_available && !DeviceState.wifi_tab_blocked,
        DeviceState.panel_flag_4 && !DeviceState.wifi_tab_blocked]
    readonly property real body_width: scroll.content_width - 28
    readonly property real content_height: content_column.height

    readonly property alias scroll: scroll
    readonly property alias content_scope: content_scope
    readonly property alias header: header
    readonly property alias tab_bar: tab_bar
    readonly property alias alias_page: alias_page
    readonly property alias work_modes_page: work_modes_page
    readonly property alias wifi_page: wifi_page
    readonly property alias display_page: display_page
    readonly property alias wifi_section: wifi_section
    readonly property alias error_note: error_note
    readonly property alias factory_reset_button: factory_reset_button
    readonly property alias close_button: close_loader

    // The popup closes itself on this.
    signal close_requested()

    // Run by the page right after showing the popup.
    function after_show() {
        take_focus()
        started = true
    }
    // Keyboard focus to the panel's first control that Tab reaches (the tab
    // bar), as every dialog opens; without one, to the panel itself so that
    // Escape still closes it.
    function take_focus() {
        const first = content_scope.nextItemInFocusChain(true)
        let inside = false
        for (let i = first; i && !inside; i = i.parent) inside = i === content_scope
        if (inside) first.forceActiveFocus(Qt.TabFocusReason)
        else content_scope.forceActiveFocus()
    }

    function save_alias(confirm) {
        if (!device_ready || alias_save_in_progress) return
        alias_save_text = DeviceState.config_alias_input
        alias_save_device_id = DeviceState.panel_device_mac
        alias_save_session = session
        alias_duplicate_reported = false
        alias_result_visible = false
        alias_save_pending = true
        // The handler takes the flag as the answer to the duplicate question.
        DeviceState.alias_edit_flag = confirm
        DeviceState.edit_alias(alias_save_device_id, alias_save_text)
    }
    function alias_edited() {
        alias_duplicate_reported = false
        alias_result_visible = false
    }
    // Restores the recorder's settings and then saves an empty alias.
    function factory_reset_clicked() {
        if (!factory_reset_enabled) return
        DeviceState.reset_display_settings(DeviceState.panel_device_mac)
        DeviceState.config_alias_input = ""
        save_alias(false)
    }
    function close_clicked() {
        alias_save_pending = false
        alias_duplicate_reported = false
        alias_result_visible = false
        alias_result_ok = false
        alias_save_session = -1
        alias_result_session = -1
        close_requested()
    }

    function contrast_decrease_apply() {
        DeviceState.set_contrast(DeviceState.panel_device_mac, Math.max(DeviceState.contrast - 5, 0))
    }
    function contrast_increase_apply() {
        DeviceState.set_contrast(DeviceState.panel_device_mac, Math.min(DeviceState.contrast + 5, 100))
    }
    function brightness_decrease_apply() {
        DeviceState.set_brightness(DeviceState.panel_device_mac, Math.max(DeviceState.brightness - 1, 0))
    }
    function brightness_increase_apply() {
        DeviceState.set_brightness(DeviceState.panel_device_mac, Math.min(DeviceState.brightness + 1, 10))
    }
    function idle_brightness_decrease_apply() {
        DeviceState.set_idle_brightness(DeviceState.panel_device_mac, Math.max(DeviceState.idle_brightness - 1, 0))
    }
    function idle_brightness_increase_apply() {
        DeviceState.set_idle_brightness(DeviceState.panel_device_mac,
                                        Math.min(DeviceState.brightness, DeviceState.idle_brightness + 1))
    }
    // The accessible presses check the button's flag again.
    function contrast_decrease_clicked() { if (contrast_decrease_enabled) contrast_decrease_apply() }
    function contrast_increase_clicked() { if (contrast_increase_enabled) contrast_increase_apply() }
    function brightness_decrease_clicked() { if (brightness_decrease_enabled) brightness_decrease_apply() }
    function brightness_increase_clicked() { if (brightness_increase_enabled) brightness_increase_apply() }
    function idle_brightness_decrease_clicked() { if (idle_brightness_decrease_enabled) idle_brightness_decrease_apply() }
    function idle_brightness_increase_clicked() { if (idle_brightness_increase_enabled) idle_brightness_increase_apply() }

    // Asks the program every 250 ms whether the recorder is still there.
    Timer {
        id: refresh_timer
        interval: panel.refresh_interval
        repeat: true
        running: panel.started && panel.refresh_running
        onTriggered: DeviceState.refresh_configuration_state()
    }

    // Outcomes of the alias save, the session and the selected tab, each
    // acted on at its next change once the popup is shown.
    Connections {
        target: DeviceState
        enabled: panel.started

        function onAlias_edit_seqChanged() {
            if (!panel.alias_save_in_progress || !DeviceState.config_open) return
            panel.alias_save_pending = false
            panel.alias_duplicate_reported = true
        }
        function onConfig_popup_requestChanged() {
            panel.alias_save_pending = false
            panel.alias_duplicate_reported = false
            panel.alias_result_visible = false
            panel.alias_result_ok = false
            panel.alias_save_session = -1
            panel.alias_result_session = -1
        }
        function onAlias_result_seqChanged() {
            if (!panel.alias_save_in_progress || !DeviceState.config_open) return
            if (panel.alias_save_session !== panel.session) return
            if (DeviceState.alias_result_device !== panel.alias_save_device_id) return
            if (DeviceState.alias_result_alias !== panel.alias_save_text) return
            panel.alias_save_pending = false
            panel.alias_result_ok = DeviceState.alias_result_code === "OK_ALIAS"
            panel.alias_result_visible = true
            panel.alias_result_session = panel.session
        }
        // The tab bar's keys and wheel do not look at the tabs' gates: a
        // tab that cannot be used is left again at once.
        function onConfig_tabChanged() {
            const tab = DeviceState.config_tab
            if (DeviceState.wifi_tab_blocked && tab !== 0) DeviceState.config_tab = 0
            else if ((tab === 3 && !DeviceState.panel_flag_4) || (tab === 2 && !DeviceState.wifi_config_available))
                DeviceState.config_tab = 1
        }
    }

    PanelShadow {
        anchors.fill: background
        source: background
        color: WidgetTheme.rgba(0, 0, 0, 85)
    }

    Rectangle {
        id: background
        objectName: "panel_background"
        anchors.fill: parent
        radius: 8
        color: DeviceConfigurationLook.panel_background

        ScrollPanel {
            id: scroll
            objectName: "page_scroll"
            anchors.fill: parent
            fit_content_width: true
            viewport_height: content_column.height

            FocusScope {
                id: content_scope
                objectName: "content_scope"
                width: scroll.content_width
                height: content_column.height
                focus: true

                // Escape closes; Return does nothing here (the factory reset
                // is only ever started by its button).
                Keys.onPressed: (event) => {
                    if (event.key !== Qt.Key_Escape) {
                        event.accepted = false
                        return
                    }
                    event.accepted = true
                    panel.close_clicked()
                }

                Column {
                    id: content_column
                    x: 14
                    width: panel.body_width
                    topPadding: 14
                    bottomPadding: 14
                    spacing: 10

                    DialogHeader {
                        id: header
                        objectName: "config_header"
                        width: panel.body_width
                        height: implicitHeight
                        wrap_title: true
                        title: panel.title_text
                    }

                    Item {
                        id: body
                        objectName: "config_body"
                        width: panel.body_width
                        height: 480 + (error_note.active ? 8 + error_note.height : 0)

                        Item {
                            id: tab_area
                            width: panel.body_width
                            height: 480

                            SettingControlBar {
                                id: tab_bar
                                objectName: "config_tab_bar"
                                x: 0
                                y: 0
                                width: panel.body_width
                                tab_width: panel.body_width / 4
                                tab_height: 32
                                titles: [UiTexts.device_alias_tab, UiTexts.device_other, UiTexts.device_wifi_tab,
                                         UiTexts.device_display]
                                tab_enabled: panel.tab_usable
                                disabled_opacity: 0.35
                                // Linked with the device global both ways.
                                current_index: DeviceState.config_tab
                                onCurrent_indexChanged: {
                                    if (current_index === DeviceState.config_tab) return
                                    DeviceState.config_tab = current_index
                                    current_index = Qt.binding(() => DeviceState.config_tab)
                                }
                            }

                            DeviceConfigurationAliasPage {
                                id: alias_page
                                objectName: "alias_page"
                                panel: panel
                                y: 32
                                width: panel.body_width
                                height: 448
                                visible: DeviceState.config_tab === 0
                            }
                            DeviceConfigurationWorkModesPage {
                                id: work_modes_page
                                objectName: "work_modes_page"
                                panel: panel
                                y: 32
                                width: panel.body_width
                                height: 448
                                visible: DeviceState.config_tab === 1
                            }
                            Item {
                                id: wifi_page
                                objectName: "wifi_page"
                                y: 32
                                width: panel.body_width
                                height: 448
                                visible: DeviceState.config_tab === 2
                                Accessible.role: Accessible.Pane
                                Accessible.name: UiTexts.device_wifi_tab

                                WifiSettingsSection {
                                    id: wifi_section
                                    objectName: "wifi_section"
                                    x: 0
                                    y: 0
                                    width: panel.body_width
                                    height: 448
                                    active: DeviceState.config_open && DeviceState.config_tab === 2
                                            && DeviceState.wifi_config_available && !DeviceState.wifi_tab_blocked
                                    connected: panel.device_ready
                                    onDialog_closed: panel.take_focus()
                                }
                            }
                            DeviceConfigurationDisplayPage {
                                id: display_page
                                objectName: "display_page"
                                panel: panel
                                y: 32
                                width: panel.body_width
                                height: 448
                                visible: DeviceState.config_tab === 3
                            }
                        }

                        // The recorder does not answer, or the last exchange failed.
                        Loader {
                            id: error_note
                            objectName: "error_note"
                            active: panel.error_note_shown
                            visible: active
                            x: 0
                            y: 488
                            width: panel.body_width
                            height: item ? item.implicitHeight : 0
                            sourceComponent: Item {
                                readonly property alias message: message
                                readonly property alias resume_button: resume
                                implicitHeight: Math.max(Math.ceil(message.implicitHeight), resume.implicitHeight)
                                Text {
                                    id: message
                                    objectName: "error_message"
                                    x: 0
                                    width: Math.max(0, parent.width - resume.width - 10)
                                    height: parent.height
                                    text: UiTexts.device_config_error
                                    textFormat: Text.PlainText
                                    wrapMode: Text.WordWrap
                                    verticalAlignment: Text.AlignVCenter
                                    color: DeviceConfigurationLook.warning
                                    Accessible.role: Accessible.StaticText
                                    Accessible.name: text
                                }
                                ActionButton {
                                    id: resume
                                    objectName: "resume_button"
                                    x: parent.width - width
                                    width: implicitWidth
                                    height: parent.height
                                    text: UiTexts.device_config_resume
                                    enabled: !DeviceState.panel_loading
                                    onClicked: DeviceState.send_device_configuration(DeviceState.panel_device_mac)
                                }
                            }
                        }
                    }

                    Item { width: panel.body_width; height: 10 }

                    Item {
                        id: button_row
                        objectName: "button_row"
                        width: panel.body_width
                        height: 30
                        readonly property real button_width: (panel.body_width - 10) / 2

                        DialogButton {
                            id: factory_reset_button
                            objectName: "factory_reset_button"
                            x: panel.cancel_row_shown ? 0 : (button_row.width - width) / 2
                            width: button_row.button_width
                            enabled: panel.factory_reset_enabled
                            opacity: enabled ? 1.0 : 0.5
                            text: panel.factory_reset_caption
                            dark: DeviceConfigurationLook.dark
                            dark_background: DeviceConfigurationLook.dark_faces
                            onClicked: panel.factory_reset_clicked()
                        }
                        Loader {
                            id: close_loader
                            objectName: "close_row"
                            active: panel.cancel_row_shown
                            x: button_row.button_width + 10
                            width: button_row.button_width
                            height: 30
                            sourceComponent: DialogButton {
                                objectName: "close_button"
                                width: button_row.button_width
                                text: UiTexts.btn_close
                                dark: DeviceConfigurationLook.dark
                                dark_background: DeviceConfigurationLook.dark_faces
                                onClicked: panel.close_clicked()
                            }
                        }
                    }
                }
            }
        }
    }
}
