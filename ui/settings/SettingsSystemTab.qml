import QtQuick
import QtQuick.Window
import Vurnal.Globals
import Vurnal.Widgets

// The system tab: language, program version and updates, database figures
// and files, the worker list's export and imports, the log export and the
// recorders' time synchronisation. It keeps no data: every value is a global's,
// every action writes a SettingsState value and raises `save_settings`, or
// raises one callback of SettingsState or AppUpdateState.
Item {
    id: tab

    // The window that starts a program update.
    property var main_window: Window.window

    readonly property real row_width: Math.max(0, width - 44)
    readonly property real content_width: Math.max(0, row_width - 250)
    readonly property real preferred_height: column.implicitHeight
    readonly property real minimum_width: Math.max(
        30 + Math.max(language_section.title_width, software_section.title_width, database_section.title_width,
                      workers_section.title_width, diagnostics_section.title_width, time_sync_section.title_width),
        44 + Math.max(410, 560, 250 + version_box.minimum_width, 250 + server_box.minimum_width,
                      worker_count_text.implicitWidth, tag_count_text.implicitWidth,
                      event_count_text.implicitWidth, last_event_text.implicitWidth))

    // Language display names, rebuilt when the program replaces the list.
    property int languages_revision: 0
    readonly property var language_choices: {
        languages_revision
        const m = SettingsState.languages
        const out = []
        for (let i = 0; i < m.count; ++i) out.push(m.get(i))
        return out
    }
    Connections {
        target: SettingsState.languages
        function onReplaced() { tab.languages_revision += 1 }
    }

    readonly property bool service_missing: AppUpdateState.update_service_missing
    readonly property bool server_error: AppUpdateState.server_status_text !== "" && !service_missing

    readonly property alias language_box: language_box
    readonly property alias auto_update_box: auto_update_box
    readonly property alias backup_before_import_box: backup_before_import_box
    readonly property alias auto_backup_box: auto_backup_box
    readonly property alias sync_usb_box: sync_usb_box
    readonly property alias sync_wifi_box: sync_wifi_box
    readonly property alias version_text: version_text
    readonly property alias busy_indicator: busy_loader
    readonly property alias update_status: status_loader
    readonly property alias server_status: server_text
    readonly property alias update_button: update_button
    readonly property alias check_button: check_button
    readonly property alias worker_count_text: worker_count_text
    readonly property alias tag_count_text: tag_count_text
    readonly property alias event_count_text: event_count_text
    readonly property alias last_event_text: last_event_text
    readonly property alias export_db_button: export_db_button
    readonly property alias import_db_button: import_db_button
    readonly property alias restore_backup_button: restore_backup_button
    readonly property alias export_workers_button: export_workers_button
    readonly property alias import_workers_button: import_workers_button
    readonly property alias import_workers_old_button: import_workers_old_button
    readonly property alias export_logs_button: export_logs_button
    readonly property var sections: [language_section, software_section, database_section, workers_section,
                                     diagnostics_section, time_sync_section]

    // The update button: the window asks for the version or downloads the
    // release build, opening its progress popup first.
    function request_update() {
        if (main_window && typeof main_window.start_app_update === "function") main_window.start_app_update()
    }

    readonly property color text_color: ThemeMode.dark ? WidgetTheme.rgba(232, 232, 232, 255) : "#000000"

    component CountLine: Text {
        width: tab.row_width
        textFormat: Text.PlainText
        wrapMode: Text.NoWrap
        verticalAlignment: Text.AlignTop
        color: tab.text_color
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    // A row of action buttons from the left edge, 10 apart, 30 high.
    component ButtonRow: Item {
        width: parent ? parent.width : 0
        height: 30
    }

    Column {
        id: column
        x: 10
        width: Math.max(0, tab.width - 20)
        topPadding: 10
        bottomPadding: 10
        spacing: 4

        SettingsSection {
            id: language_section
            objectName: "section_language"
            width: column.width
            title: UiTexts.section_language

            SettingsRow {
                label: UiTexts.lbl_language
                min_height: 32
                ChoiceBox {
                    id: language_box
                    objectName: "language_box"
                    width: parent.width
                    height: parent.height
                    model: tab.language_choices
                    current_index: SettingsState.language_index
                    // The closed box names the language by its own file.
                    value_follows_index: false
                    current_value: UiTexts.language_name
                    onSelected: {
                        const i = current_index
                        SettingsState.change_language(i)
                        current_index = Qt.binding(() => SettingsState.language_index)
                    }
                }
            }
        }

        SettingsSection {
            id: software_section
            objectName: "section_software"
            width: column.width
            title: UiTexts.section_software

            SettingsRow {
                id: version_row
                label: UiTexts.lbl_app_version
                min_height: Math.max(30, Math.ceil(version_text.implicitHeight),
                                     status_loader.item ? Math.ceil(status_loader.item.implicitHeight) : 0)
                Item {
                    id: version_box
                    width: parent.width
                    height: parent.height
                    // Version text, indicator or status, the spacer, the button.
                    readonly property real middle_width: busy_loader.active ? 18
                        : status_loader.item ? Math.ceil(status_loader.item.implicitWidth) : 0
                    readonly property real minimum_width: Math.ceil(version_text.implicitWidth) + 10 + middle_width
                                                          + 10 + 10 + 220

                    Text {
                        id: version_text
                        objectName: "version_text"
                        x: 0
                        width: Math.ceil(implicitWidth)
                        height: parent.height
                        text: AppUpdateState.current_version
                        textFormat: Text.PlainText
                        font.weight: 700
                        verticalAlignment: Text.AlignVCenter
                        color: tab.text_color
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Loader {
                        id: busy_loader
                        objectName: "busy_indicator"
                        active: AppUpdateState.server_flag
                        x: version_text.width + 10
                        y: 0
                        width: 18
                        height: 18
                        sourceComponent: LoadingSpinner { indeterminate: true }
                    }
                    // Without an update service nothing tells whether the program is current.
                    Loader {
                        id: status_loader
                        objectName: "update_status"
                        active: !AppUpdateState.server_flag && !tab.service_missing
                        x: version_text.width + 10
                        y: 0
                        height: parent.height
                        sourceComponent: Text {
                            text: AppUpdateState.update_available ? UiTexts.lbl_update_status_available
                                                                  : UiTexts.lbl_update_status_current
                            textFormat: Text.PlainText
                            font.weight: 700
                            verticalAlignment: Text.AlignVCenter
                            color: AppUpdateState.update_available ? "#FF5722" : "#4CAF50"
                            Accessible.role: Accessible.StaticText
                            Accessible.name: text
                        }
                    }
                    SmallButton {
                        id: update_button
                        objectName: "update_button"
                        x: Math.max(version_box.minimum_width, parent.width) - width
                        y: 0
                        text: UiTexts.btn_update_app
                        enabled: AppUpdateState.update_available
                        highlighted: AppUpdateState.update_available
                        onClicked: tab.request_update()
                    }
                }
            }

            SettingsRow {
                id: server_row
                label: UiTexts.lbl_update_server_status
                min_height: Math.max(30, Math.ceil(server_text.implicitHeight))
                Item {
                    id: server_box
                    width: parent.width
                    height: parent.height
                    readonly property real minimum_width: 10 + 10 + 220

                    Text {
                        id: server_text
                        objectName: "server_status"
                        x: 0
                        width: Math.max(0, Math.min(Math.ceil(implicitWidth), parent.width - 240))
                        height: parent.height
                        text: AppUpdateState.server_status_text === "" ? UiTexts.lbl_update_server_ok
                                                                      : AppUpdateState.server_status_text
                        textFormat: Text.PlainText
                        wrapMode: Text.WordWrap
                        verticalAlignment: Text.AlignVCenter
                        font.weight: tab.server_error ? 700 : 400
                        color: tab.service_missing ? tab.text_color
                             : tab.server_error ? "#FF5722" : "#4CAF50"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    // Checking needs an update service to ask.
                    SmallButton {
                        id: check_button
                        objectName: "check_button"
                        x: Math.max(server_box.minimum_width, parent.width) - width
                        y: 0
                        text: UiTexts.btn_check_updates
                        enabled: !AppUpdateState.server_flag && !tab.service_missing
                        onClicked: AppUpdateState.check_app_update()
                    }
                }
            }

            SettingsRow {
                label: UiTexts.lbl_auto_update
                min_height: 32
                ChoiceBox {
                    id: auto_update_box
                    objectName: "auto_update_box"
                    width: parent.width
                    height: parent.height
                    model: [UiTexts.opt_auto_update_startup, UiTexts.opt_auto_update_never]
                    current_index: SettingsState.auto_update ? 0 : 1
                    onSelected: {
                        SettingsState.auto_update = current_index === 0
                        current_index = Qt.binding(() => SettingsState.auto_update ? 0 : 1)
                        SettingsState.save_settings()
                    }
                }
            }
        }

        SettingsSection {
            id: database_section
            objectName: "section_database"
            width: column.width
            title: UiTexts.section_database

            CountLine { id: worker_count_text; objectName: "worker_count"; text: UiTexts.lbl_worker_count + SettingsState.db_worker_count }
            CountLine { id: tag_count_text; objectName: "tag_count"; text: UiTexts.lbl_tag_count + SettingsState.db_tag_count }
            CountLine { id: event_count_text; objectName: "event_count"; text: UiTexts.lbl_event_count + SettingsState.db_event_count }
            CountLine { id: last_event_text; objectName: "last_event"; text: UiTexts.lbl_last_event + SettingsState.last_event_text }

            SettingsRow {
                label: UiTexts.lbl_backup_before_import
                min_height: 32
                // Always a backup before an import: shown, never changed.
                ChoiceBox {
                    id: backup_before_import_box
                    objectName: "backup_before_import_box"
                    width: parent.width
                    height: parent.height
                    model: [UiTexts.opt_backup_before_import_yes, UiTexts.opt_backup_before_import_no]
                    current_index: 0
                    enabled: false
                }
            }

            SettingsRow {
                label: UiTexts.lbl_auto_backup
                min_height: 32
                ChoiceBox {
                    id: auto_backup_box
                    objectName: "auto_backup_box"
                    width: parent.width
                    height: parent.height
                    model: [UiTexts.opt_auto_backup_never, UiTexts.opt_auto_backup_every_launch,
                            UiTexts.opt_auto_backup_daily]
                    current_index: SettingsState.auto_backup_mode
                    onSelected: {
                        SettingsState.auto_backup_mode = current_index
                        current_index = Qt.binding(() => SettingsState.auto_backup_mode)
                        SettingsState.save_settings()
                    }
                }
            }

            ButtonRow {
                ActionButton {
                    id: export_db_button
                    objectName: "export_db_button"
                    x: 0; width: 160; height: 30
                    text: UiTexts.btn_export_db
                    onClicked: SettingsState.settings_action_a()
                }
                ActionButton {
                    id: import_db_button
                    objectName: "import_db_button"
                    x: 170; width: 160; height: 30
                    text: UiTexts.btn_import_db
                    onClicked: SettingsState.settings_action_b()
                }
                ActionButton {
                    id: restore_backup_button
                    objectName: "restore_backup_button"
                    x: 340; width: 220; height: 30
                    text: UiTexts.btn_restore_backup
                    onClicked: SettingsState.settings_action_c()
                }
            }
        }

        SettingsSection {
            id: workers_section
            objectName: "section_export_import"
            width: column.width
            title: UiTexts.section_export_import

            ButtonRow {
                ActionButton {
                    id: export_workers_button
                    objectName: "export_workers_button"
                    x: 0; width: 160; height: 30
                    text: UiTexts.btn_export
                    onClicked: SettingsState.export_workers()
                }
                ActionButton {
                    id: import_workers_button
                    objectName: "import_workers_button"
                    x: 170; width: 160; height: 30
                    text: UiTexts.btn_import
                    onClicked: SettingsState.import_workers()
                }
                ActionButton {
                    id: import_workers_old_button
                    objectName: "import_workers_old_button"
                    x: 340; width: 220; height: 30
                    text: UiTexts.btn_import_old
                    onClicked: SettingsState.import_workers_old()
                }
            }
        }

        SettingsSection {
            id: diagnostics_section
            objectName: "section_diagnostics"
            width: column.width
            title: UiTexts.section_diagnostics

            ButtonRow {
                ActionButton {
                    id: export_logs_button
                    objectName: "export_logs_button"
                    x: 0; width: 220; height: 30
                    text: UiTexts.btn_export_logs
                    onClicked: SettingsState.export_logs()
                }
            }
        }

        SettingsSection {
            id: time_sync_section
            objectName: "section_time_sync"
            width: column.width
            title: UiTexts.section_time_sync

            SettingsRow {
                label: UiTexts.lbl_sync_usb
                min_height: 32
                ChoiceBox {
                    id: sync_usb_box
                    objectName: "sync_usb_box"
                    width: parent.width
                    height: parent.height
                    model: [UiTexts.lbl_sync_auto, UiTexts.lbl_sync_manual]
                    current_index: SettingsState.auto_sync_usb
                    onSelected: {
                        SettingsState.auto_sync_usb = current_index
                        current_index = Qt.binding(() => SettingsState.auto_sync_usb)
                        SettingsState.save_settings()
                    }
                }
            }

            SettingsRow {
                label: UiTexts.lbl_sync_wifi
                min_height: 32
                ChoiceBox {
                    id: sync_wifi_box
                    objectName: "sync_wifi_box"
                    width: parent.width
                    height: parent.height
                    model: [UiTexts.lbl_sync_daily, UiTexts.lbl_sync_weekly]
                    current_index: SettingsState.time_sync_mode
                    onSelected: {
                        SettingsState.time_sync_mode = current_index
                        current_index = Qt.binding(() => SettingsState.time_sync_mode)
                        SettingsState.save_settings()
                    }
                }
            }
        }
    }
}
