import QtQuick
import QtQuick.Window
import Vurnal.Globals
import Vurnal.Widgets

// The program's one window: side navigation, status block, the seven pages
// and the application popups. The program's logic reads and drives it through
// the properties and signals below (and the C++ window façade).
Window {
    id: root
    width: 1280
    height: 900
    minimumWidth: 0
    minimumHeight: 0
    visible: false
    color: ThemeMode.dark ? "#333333" : "#CCCBC9"
    title: "Zenthrovak Orvinkast (Dirodu Zudizoraz Aziru Dadad) -v " + app_version

    // ---- set by the program ----
    property string app_version: ""
    // Scale of the content relative to the device pixel ratio; the window
    // keeps its size and the content is laid out at this scale.
    property real ui_scale: 1.0
    property int connected_device_count: 0
    property string fetch_device_name: ""
    property bool fetch_several_devices: false
    property int fetched_event_count: 0
    property int invalid_event_count: 0
    property int fetched_device_count: 0
    // True while a connected recorder reports an operation in progress.
    property bool devices_busy: false
    // Attention flags of the devices button, recomputed by the program with
    // the device rows (the clock flag also on every recorder clock tick).
    property bool firmware_available_flag: DevicePanel.firmware_available_flag
    property bool battery_weak_flag: DeviceState.device_sync_flag
    property bool clock_error_flag: DeviceState.device_clock_flag
    // Names the recorder in the title of the event-memory clearing result.
    property string erase_device_label: ""
    // Read by the logic's alias-save handler before it sends an alias.
    property int alias_state: 0
    // Gates of the recorder configuration sender (brightness; the two event
    // switches; idle brightness and switching idle on).
    property bool config_gate_a: false
    property bool config_gate_b: false
    property bool config_gate_c: false
    // Object through which the window asks the logic for a result
    // (`fetch_next_device()`); set by the C++ façade.
    property QtObject logic: null

    // ---- window state ----
    // 0 workers, 1 tags, 2 events, 3 devices, 4 reports, 5 settings, 6 contact.
    property int current_page: 0
    property bool settings_nav_flag: false
    readonly property real widest_nav_label_width: nav.widest_label_width
    property int scan_countdown: 5
    property bool tick_timer_running: true
    property bool fetch_failed_pending: false
    // Why the last recorder's fetch failed (a code the logic sets before the
    // failure callback): "link_lost", "no_answer", "bad_answer", "store_failed".
    property string fetch_failure_cause: ""
    property bool fetch_popup_flag: false
    property string wifi_result_code: ""
    property string clear_recorder_data_code: ""
    property string time_sync_message: ""
    property string time_sync_detail: ""
    // Written by the pending-update popup's install button.
    property bool install_from_close_popup: false
    property int update_request_counter: 0

    // Mirrors of the globals whose changes the window reacts to.
    readonly property bool update_available: AppUpdateState.update_available
    readonly property bool update_downloaded: AppUpdateState.download_complete
    readonly property string update_error: AppUpdateState.failure_text
    readonly property int reader_config_signal: ReaderConsent.request_seq
    readonly property int firmware_progress_signal: DevicePanel.panel_open_seq
    readonly property bool scan_timer_running: !devices_busy
    // Requests for the program-update progress popup (the download buttons
    // count it up) and for the version choice; the updates global has no
    // counters of its own for them.
    readonly property int update_progress_signal: update_request_counter
    property int update_choice_signal: 0
    // From a progress request until the download finishes or fails.
    property bool app_update_progress_open: false

    // The popups the window shows on the requests above; without one a
    // request only updates the state.
    property Component app_update_progress_popup: app_update_progress_component
    property Component app_update_complete_popup: app_update_complete_component
    property Component app_update_failed_popup: app_update_failed_component
    property Component app_update_version_popup: app_update_version_component
    property Component reader_consent_popup: reader_consent_component
    property Component firmware_progress_popup: firmware_progress_component
    property Component db_export_popup: db_export_component
    property Component db_import_options_popup: db_import_options_component
    readonly property Item content_item: content
    readonly property Item page_area_item: pages

    // ---- popup ids (0 = none open) ----
    property int events_fetch_failed_popup_id: 0
    property int get_events_popup_id: 0
    property int firmware_update_failed_popup_id: 0
    property int firmware_update_complete_popup_id: 0
    property int firmware_update_progress_popup_id: 0
    property int wifi_result_popup_id: 0
    property int clear_recorder_data_popup_id: 0
    property int time_sync_popup_id: 0
    property int new_tag_popup_id: 0
    property int close_update_popup_id: 0
    property int import_done_popup_id: 0
    property int db_import_done_popup_id: 0
    property int db_import_failed_popup_id: 0
    property int db_read_failed_popup_id: 0
    property int file_failure_popup_id: 0
    property int import_format_error_popup_id: 0
    property int app_update_progress_popup_id: 0
    property int app_update_complete_popup_id: 0
    property int app_update_failed_popup_id: 0
    property int app_update_version_popup_id: 0
    property int reader_consent_popup_id: 0
    property int db_export_popup_id: 0
    property int db_import_options_popup_id: 0

    // ---- towards the logic ----
    signal page_selected(int page)
    signal page_change_done()
    signal fetch_events_clicked()
    signal register_events()
    signal discover_devices()
    signal close_without_update()
    signal tick()

    // ---- raised by the logic ----
    signal events_ready()
    signal resume_tick_timer()
    signal show_events_fetch_failed_popup()
    signal show_app_update_failed_popup()
    signal show_events_fetch_failed_popup_if_pending()
    signal show_get_events_popup()
    signal open_get_events_dialog()
    signal show_firmware_update_failed_popup(string mac)
    signal show_firmware_update_complete_popup(string mac)
    signal show_wifi_result_popup(string code)
    signal show_clear_recorder_data_popup(string code)
    signal show_time_sync_popup(string code, string label)
    signal show_new_tag_popup(string tag, string device)
    signal show_close_update_popup()
    signal show_import_done_popup()
    signal show_db_import_done_popup()
    signal show_db_import_failed_popup()
    signal show_db_read_failed_popup()
    signal show_file_failure_popup()
    signal show_import_format_error_popup()
    signal show_db_export_popup()
    signal show_db_import_options_popup()

    // The logic's answer: true when another queued recorder is now being read.
    function fetch_next_device() {
        return logic !== null && logic.fetch_next_device() === true
    }

    function navigate(page) {
        if (page !== 5 && SettingsState.margins_flag) return
        if (page === 5) settings_nav_flag = true
        current_page = page
        page_selected(page)
        page_change_done()
    }

    // A program download asked for by the user: the progress popup opens (on
    // the counter) and the update thread is asked for the build that
    // `AppUpdateState.use_debug_build` names.
    function request_app_download() {
        // One download at a time: a second click while one runs asks for nothing.
        if (AppUpdateState.download_running) return
        if (update_request_counter < 2147483647) update_request_counter = update_request_counter + 1
        AppUpdateState.download_app_update()
    }

    // The update button of the settings page: the version choice while it is
    // enabled, else the release build at once. A download started here never
    // installs by itself.
    function start_app_update() {
        if (AppUpdateState.update_flag_a) {
            if (update_choice_signal < 2147483647) update_choice_signal = update_choice_signal + 1
            return
        }
        install_from_close_popup = false
        AppUpdateState.use_debug_build = false
        request_app_download()
    }

    function scan_tick() {
        if (scan_countdown >= 2) {
            scan_countdown = scan_countdown - 1
        } else {
            scan_countdown = 5
            discover_devices()
        }
    }

    PopupHost { id: popups; window: root; host: content }
    readonly property alias popup_host: popups

    // The logic's request resets the counters; the fetch button leaves them
    // to the logic's handler of `fetch_events_clicked`.
    function open_get_events(reset_counts) {
        if (reset_counts) {
            fetched_event_count = 0
            invalid_event_count = 0
        }
        fetch_failed_pending = false
        fetch_popup_flag = false
        popups.replace("get_events_popup_id", get_events_component, {})
        tick_timer_running = false
    }

    function show_fetch_failed() {
        popups.take_and_close("get_events_popup_id")
        popups.replace("events_fetch_failed_popup_id", fetch_failed_component, {})
        tick_timer_running = true
    }

    function show_firmware_result(mac, failed) {
        if (mac !== DevicePanel.firmware_device_mac) return
        popups.take_and_close("firmware_update_progress_popup_id")
        popups.replace(failed ? "firmware_update_failed_popup_id" : "firmware_update_complete_popup_id",
                       firmware_result_component, { failed: failed })
    }

    onEvents_ready: register_events()
    onResume_tick_timer: tick_timer_running = true
    onShow_get_events_popup: open_get_events(true)
    onOpen_get_events_dialog: open_get_events(true)
    onShow_events_fetch_failed_popup: {
        fetch_failed_pending = true
        fetched_event_count = 0
        invalid_event_count = 0
        if (fetch_next_device()) return
        show_fetch_failed()
    }
    onShow_events_fetch_failed_popup_if_pending: {
        if (fetch_next_device()) return
        if (fetch_failed_pending) {
            show_fetch_failed()
        } else {
            fetch_popup_flag = true
            tick_timer_running = true
        }
    }
    onShow_firmware_update_failed_popup: (mac) => show_firmware_result(mac, true)
    onShow_firmware_update_complete_popup: (mac) => show_firmware_result(mac, false)
    onShow_wifi_result_popup: (code) => {
        wifi_result_code = code
        popups.replace("wifi_result_popup_id", recorder_result_component, { erase: false })
    }
    onShow_clear_recorder_data_popup: (code) => {
        clear_recorder_data_code = code
        popups.replace("clear_recorder_data_popup_id", recorder_result_component, { erase: true })
    }
    onShow_time_sync_popup: (code, label) => {
        time_sync_message = code
        time_sync_detail = label
        const p = popups.replace("time_sync_popup_id", time_sync_component, {})
        if (p) p.take_focus()
    }
    onShow_new_tag_popup: (tag, device) => {
        NewTagState.new_tag_text = tag
        NewTagState.new_tag_worker = device
        const p = popups.replace("new_tag_popup_id", new_tag_component, {})
        tick_timer_running = false
        if (p) p.take_focus()
    }
    onShow_close_update_popup: popups.replace("close_update_popup_id", close_update_component, {})
    onShow_import_done_popup: popups.replace("import_done_popup_id", import_done_component, {})
    onShow_db_import_done_popup: popups.replace("db_import_done_popup_id", db_import_done_component, {})
    onShow_db_import_failed_popup: popups.replace("db_import_failed_popup_id", db_import_failed_component, {})
    onShow_db_read_failed_popup: popups.replace("db_read_failed_popup_id", db_read_failed_component, {})
    onShow_file_failure_popup: popups.replace("file_failure_popup_id", file_failure_component, {})
    onShow_import_format_error_popup: popups.replace("import_format_error_popup_id",
                                                     import_format_error_component, {})

    // Shows a provided popup and runs its post-show step (focus for the
    // desk-reader consent); null when no popup is provided.
    function show_provided(id_name, component) {
        if (!component) return null
        const p = popups.replace(id_name, component, {})
        if (p && typeof p.after_show === "function") p.after_show()
        return p
    }

    // Each opening starts from the plain export and from keeping the recorders.
    onShow_db_export_popup: {
        SettingsState.export_choice = false
        show_provided("db_export_popup_id", db_export_popup)
    }
    onShow_db_import_options_popup: {
        SettingsState.import_choice = true
        show_provided("db_import_options_popup_id", db_import_options_popup)
    }

    onUpdate_availableChanged: if (update_available) settings_nav_flag = false
    onUpdate_downloadedChanged: {
        if (!update_downloaded || !app_update_progress_open) return
        app_update_progress_open = false
        popups.take_and_close("app_update_progress_popup_id")
        show_provided("app_update_complete_popup_id", app_update_complete_popup)
    }
    onUpdate_errorChanged: {
        if (update_error === "" || !app_update_progress_open) return
        app_update_progress_open = false
        popups.take_and_close("app_update_progress_popup_id")
        show_provided("app_update_failed_popup_id", app_update_failed_popup)
    }
    // The downloaded program could not be installed.
    onShow_app_update_failed_popup: show_provided("app_update_failed_popup_id", app_update_failed_popup)
    onUpdate_progress_signalChanged: {
        app_update_progress_open = true
        show_provided("app_update_progress_popup_id", app_update_progress_popup)
    }
    onUpdate_choice_signalChanged: show_provided("app_update_version_popup_id", app_update_version_popup)
    onReader_config_signalChanged: {
        const p = show_provided("reader_consent_popup_id", reader_consent_popup)
        if (p && typeof p.take_focus === "function") p.take_focus()
        else if (p) p.forceActiveFocus()
    }
    onFirmware_progress_signalChanged: show_provided("firmware_update_progress_popup_id", firmware_progress_popup)
    onCurrent_pageChanged: if (current_page === 2) EventsState.sync_event_selection()

    Component { id: get_events_component; GetEventsDialog { window: root } }
    Component { id: fetch_failed_component; EventsFetchFailedPopup { window: root } }
    Component { id: firmware_result_component; FirmwareResultPopup { window: root } }
    Component { id: recorder_result_component; RecorderResultPopup { window: root } }
    Component { id: time_sync_component; TimeSyncPopup { window: root } }
    Component { id: new_tag_component; NewTagPopup { window: root } }
    Component { id: close_update_component; CloseUpdatePopup { window: root } }
    Component { id: import_done_component; ImportDonePopup { window: root } }
    Component { id: db_import_done_component; DbImportDonePopup { window: root } }
    Component { id: db_import_failed_component; DbImportFailedPopup { window: root } }
    Component { id: db_read_failed_component; DbReadFailedPopup { window: root } }
    Component { id: file_failure_component; FileFailurePopup { window: root } }
    Component { id: import_format_error_component; ImportFormatErrorPopup { window: root } }
    Component { id: app_update_progress_component; AppUpdateProgressPopup { window: root } }
    Component { id: app_update_complete_component; AppUpdateCompletePopup { window: root } }
    Component { id: app_update_failed_component; AppUpdateFailedPopup { window: root } }
    Component { id: app_update_version_component; AppUpdateVersionPopup { window: root } }
    Component { id: reader_consent_component; ReaderConsentPopup { window: root } }
    Component { id: firmware_progress_component; FirmwareProgressPopup { window: root } }
    Component { id: db_export_component; DbExportPopup { window: root } }
    Component { id: db_import_options_component; DbImportOptionsPopup { window: root } }

    Timer {
        id: scan_timer
        objectName: "scan_timer"
        interval: 1000
        repeat: true
        running: root.scan_timer_running
        onTriggered: root.scan_tick()
    }

    Timer {
        id: tick_timer
        objectName: "tick_timer"
        interval: 1000
        repeat: true
        running: root.tick_timer_running
        onTriggered: root.tick()
    }

    // The shared widgets follow the window's theme flag and accent.
    Binding { target: WidgetTheme; property: "dark"; value: ThemeMode.dark }
    Binding { target: WidgetTheme; property: "accent"; value: Theme.accent }
    Binding { target: WidgetTheme; property: "text_on_accent"; value: Theme.accent_foreground }
    Binding { target: WidgetTheme; property: "row_selection_background"; value: Theme.selection_background }

    Item {
        id: content
        objectName: "content"
        width: root.width / root.ui_scale
        height: root.height / root.ui_scale
        scale: root.ui_scale
        transformOrigin: Item.TopLeft

        NavColumn {
            id: nav
            objectName: "nav_column"
            x: 10
            y: 20
            width: 200
            height: content.height - 20
            window: root
        }

        Item {
            id: separator_column
            objectName: "separator_column"
            x: 210
            y: 20
            width: 25
            height: content.height - 20
            Rectangle {
                objectName: "separator"
                x: 10
                y: 10
                width: 5
                height: Math.max(0, parent.height - 20)
                color: ThemeMode.dark ? "#292828" : "#7C7B71"
            }
        }

        PageArea {
            id: pages
            objectName: "page_area"
            x: 235
            y: 20
            width: Math.max(0, content.width - 235)
            height: content.height - 20
            current_page: root.current_page
            main_window_width: content.width
            main_window_height: content.height
        }
    }
}
