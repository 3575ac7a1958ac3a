#pragma once
// Recorders as the device screens see them: device lists, the display
// settings panel, the Wi-Fi form and status, alias and firmware results, and
// the callbacks through which the screens ask for recorder operations.
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "device/frames.h"
#include "device_info_model.h"
#include "global_base.h"
#include "list_models.h"
#include "property_macros.h"

namespace vurnal::globals {

class DeviceState : public GlobalBase {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    VURNAL_GLOBAL_SINGLETON(DeviceState)

    // Device lists.
    VURNAL_MODEL(DeviceInfoModel, devices)
    VURNAL_MODEL(DeviceInfoModel, hid_devices)
    VURNAL_MODEL(DeviceInfoModel, serial_devices)
    VURNAL_RECORDS(desk_readers, desk_reader_fields())
    // One row per recorder in a firmware update; the row's id is its MAC.
    VURNAL_MODEL(DeviceInfoModel, firmware_updates)
    VURNAL_PROPERTY(bool, device_sync_flag, false)
    VURNAL_PROPERTY(bool, device_clock_flag, false)

    // Display-settings panel.
    VURNAL_PROPERTY(QString, panel_device_mac, {})
    VURNAL_PROPERTY(int, contrast, 70)
    VURNAL_PROPERTY(double, contrast_slider, 0.0)
    VURNAL_PROPERTY(int, brightness, 10)
    VURNAL_PROPERTY(int, brightness_percent, 100)
    VURNAL_PROPERTY(double, brightness_slider, 10.0)
    VURNAL_PROPERTY(bool, idle, false)
    VURNAL_PROPERTY(int, idle_brightness, 0)
    VURNAL_PROPERTY(double, idle_brightness_slider, 0.0)
    VURNAL_PROPERTY(bool, icons, false)
    VURNAL_PROPERTY(bool, reader, true)
    VURNAL_PROPERTY(bool, undifferentiated, false)
    VURNAL_PROPERTY(bool, last_event_reminder, false)
    VURNAL_PROPERTY(int, pending_contrast, -1)
    VURNAL_PROPERTY(int, pending_brightness, -1)
    VURNAL_PROPERTY(int, pending_idle_brightness, -1)
    VURNAL_PROPERTY(int, pending_idle, -1)
    VURNAL_PROPERTY(int, pending_icons, -1)
    VURNAL_PROPERTY(int, pending_undifferentiated, -1)
    VURNAL_PROPERTY(int, pending_last_event_reminder, -1)
    VURNAL_PROPERTY(bool, panel_available, false)
    VURNAL_PROPERTY(bool, panel_loading, false)
    VURNAL_PROPERTY(bool, panel_error, false)
    VURNAL_PROPERTY(int, panel_request_id, 0)
    VURNAL_PROPERTY(bool, panel_flag_1, false)
    VURNAL_PROPERTY(bool, panel_flag_2, false)
    VURNAL_PROPERTY(bool, panel_flag_3, false)
    VURNAL_PROPERTY(bool, panel_flag_4, true)
    VURNAL_PROPERTY(bool, panel_flag_5, false)
    VURNAL_PROPERTY(bool, panel_flag_6, false)
    VURNAL_PROPERTY(QString, panel_text, {})
    // Set while the configuration popup shows `panel_device_mac`; the devices
    // page sets it when it opens the popup and clears it when it closes it.
    VURNAL_PROPERTY(bool, config_open, false)

    // Alias changes.
    VURNAL_PROPERTY(int, alias_edit_seq, 0)
    VURNAL_PROPERTY(QString, alias_result_code, {})
    VURNAL_PROPERTY(int, alias_result_seq, 0)
    VURNAL_PROPERTY(QString, alias_result_device, {})
    VURNAL_PROPERTY(QString, alias_result_alias, {})
    VURNAL_PROPERTY(bool, alias_edit_flag, false)

    // Event fetch, recorder identity and the device popups.
    VURNAL_PROPERTY(QString, fetch_device_mac, {})
    VURNAL_PROPERTY(int, fetch_device_model, 0)
    // Model code of the recorder last identified on the network.
    VURNAL_PROPERTY(int, last_identified_model, 0)
    VURNAL_PROPERTY(bool, fetch_device_flag, false)
    VURNAL_PROPERTY(QString, wifi_device_mac, {})
    VURNAL_PROPERTY(QString, popup_device_mac_a, {})
    VURNAL_PROPERTY(QString, popup_device_mac_b, {})
    VURNAL_PROPERTY(QString, delete_device_name, {})
    VURNAL_PROPERTY(QString, delete_device_mac, {})
    VURNAL_PROPERTY(QString, forced_update_device_name, {})
    VURNAL_PROPERTY(QString, forced_update_device_mac, {})
    VURNAL_PROPERTY(QString, popup_device_name, {})
    VURNAL_PROPERTY(QString, wifi_result_device_name, {})
    // The countdown line of the status bar is shown while this is set.
    VURNAL_PROPERTY(bool, show_scan_countdown, false)

    // Devices page. Nothing in the program raises the two service switches;
    // the cards show their service menu and its events-CSV entry while they
    // are set. Each change of a request counter makes the page open that
    // popup afresh (delete confirmation, forced firmware update, recorder
    // configuration); a card raises it by one after writing the popup's data.
    VURNAL_PROPERTY(bool, service_actions_visible, false)
    VURNAL_PROPERTY(bool, events_csv_enabled, false)
    VURNAL_PROPERTY(int, delete_device_request, 0)
    VURNAL_PROPERTY(int, force_update_request, 0)
    VURNAL_PROPERTY(int, config_popup_request, 0)
    // The recorder configuration as its card asks for it: tab shown, the
    // recorder's identity line and alias, the alias field's text, its model
    // family and whether its firmware is too old for the full configuration.
    VURNAL_PROPERTY(int, config_tab, 0)
    VURNAL_PROPERTY(QString, config_device_identity, {})
    VURNAL_PROPERTY(QString, config_device_alias, {})
    VURNAL_PROPERTY(QString, config_alias_input, {})
    // The longest alias the recorder stores, in bytes of UTF-8.
    Q_PROPERTY(int alias_max_bytes READ alias_max_bytes CONSTANT)
    VURNAL_PROPERTY(bool, config_model_m563_or_m572, false)
    VURNAL_PROPERTY(bool, config_model_m563, false)
    VURNAL_PROPERTY(bool, wifi_tab_blocked, false)
    // The configuration popup's tab gates and session. `config_popup_request`
    // is its session number: an alias result is shown only in the session
    // that sent the alias, and the Wi-Fi form is emptied once per session
    // (`wifi_form_generation` holds the session it was last emptied for).
    // `wifi_tab_blocked` keeps the popup on its alias tab (firmware below
    // 12); the Wi-Fi tab needs `wifi_config_available`, which every read
    // request sets to whether the recorder passed the basic check, and the
    // display tab a recorder that reported a display (`panel_flag_4`).
    VURNAL_PROPERTY(bool, wifi_config_available, false)
    VURNAL_PROPERTY(int, wifi_form_generation, -1)

    // Wi-Fi form.
    VURNAL_MODEL(TextListModel, wifi_networks)
    VURNAL_MODEL(TextListModel, wifi_network_rows)
    VURNAL_PROPERTY(QString, wifi_ssid, {})
    VURNAL_PROPERTY(QString, wifi_selected_ssid, {})
    VURNAL_PROPERTY(QString, wifi_password, {})
    VURNAL_PROPERTY(bool, wifi_ssid_set, false)
    VURNAL_PROPERTY(int, wifi_selected_row, -1)
    VURNAL_PROPERTY(int, wifi_scroll_offset, 0)
    VURNAL_PROPERTY(bool, wifi_scanning, false)
    VURNAL_PROPERTY(bool, wifi_scan_done, false)
    VURNAL_PROPERTY(bool, wifi_scan_failed, false)
    VURNAL_PROPERTY(bool, wifi_form_flag, false)
    VURNAL_PROPERTY(QString, wifi_remembered_ssid, {})
    VURNAL_PROPERTY(QString, wifi_read_text, {})

    // Bound to the form until the program writes them.
    Q_PROPERTY(bool wifi_save_enabled READ wifi_save_enabled WRITE set_wifi_save_enabled NOTIFY wifi_save_enabledChanged)
    Q_PROPERTY(bool wifi_switch_warning READ wifi_switch_warning WRITE set_wifi_switch_warning NOTIFY wifi_switch_warningChanged)

    // Wi-Fi status of the recorder in the Wi-Fi panel.
    VURNAL_PROPERTY(int, wifi_status_state, 0)
    // Set while a status request waits for its answer.
    VURNAL_PROPERTY(bool, wifi_status_loading, false)
    VURNAL_PROPERTY(bool, wifi_connected, false)
    VURNAL_PROPERTY(QString, wifi_connected_ssid, {})
    VURNAL_PROPERTY(int, wifi_status_code, 0)
    VURNAL_PROPERTY(QString, wifi_status_text_a, {})
    VURNAL_PROPERTY(QString, wifi_status_text_b, {})

public:
    explicit DeviceState(QObject* parent);

    static int alias_max_bytes() { return static_cast<int>(device::kAliasMaxBytes); }

    bool wifi_save_enabled() const { return wifi_save_enabled_; }
    void set_wifi_save_enabled(bool value);
    bool wifi_switch_warning() const { return wifi_switch_warning_; }
    void set_wifi_switch_warning(bool value);

    // Replaces an old recorder identity by the new one in every MAC text
    // of this global and in the row ids of `devices` and `firmware_updates`.
    void replace_device_mac(const QString& old_mac, const QString& new_mac);

    // Desk reader rows: id, name and four state flags.
    static QList<QByteArray> desk_reader_fields();

Q_SIGNALS:
    void wifi_save_enabledChanged();
    void wifi_switch_warningChanged();

    // Callbacks raised by the device screens; the program handles them.
    void confirm_alias(const QString& mac, const QString& alias);
    void wifi_choose_network(const QString& network);
    void wifi_enter_ssid(const QString& network);
    void wifi_form_open();
    void save_wifi_network(const QString& mac, const QString& text);
    void delete_device(const QString& mac);
    // The events-CSV entry of the service menu; no handler is connected.
    void download_events_csv(const QString& mac);
    void erase_event_memory(const QString& mac);
    void import_firmware(const QString& mac);
    void device_command_a(const QString& mac);
    void insert_device(const QString& mac, int model_code, int connection);
    void desk_reader_action(const QString& text);
    void send_device_configuration(const QString& mac);
    void open_display_settings();
    void scan_wifi_networks(const QString& mac);
    void query_wifi_status(const QString& mac);
    void reset_display_settings(const QString& mac);
    // These share their names with property setters: connect them with
    // qOverload<const QString&, int> / qOverload<const QString&, bool>.
    void set_brightness(const QString& mac, int value);
    void set_contrast(const QString& mac, int value);
    void set_idle(const QString& mac, bool value);
    void set_icons(const QString& mac, bool value);
    void set_idle_brightness(const QString& mac, int value);
    void set_reader(const QString& mac, bool value);
    void set_last_event_reminder(const QString& mac, bool value);
    void set_undifferentiated(const QString& mac, bool value);
    void sync_device_time(const QString& mac);
    void edit_alias(const QString& mac, const QString& alias);
    void read_wifi_data(const QString& mac);
    void reset_wifi(const QString& mac);
    void force_firmware_update();
    void device_toggle(bool value);
    // Raised on every tick of the configuration view's timer.
    void refresh_configuration_state();

private:
    void update_idle_slider();
    void evaluate_wifi_bindings();

    bool wifi_save_enabled_ = false;
    bool wifi_switch_warning_ = false;
    bool wifi_save_bound_ = true;
    bool wifi_switch_bound_ = true;
};

}  // namespace vurnal::globals
