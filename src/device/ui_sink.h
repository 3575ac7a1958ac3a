#pragma once
// What the USB workers hand to the UI thread. The application implements the
// sink; every call arrives on the UI thread through the posting helper.
#include "device/device_info.h"
#include "device/display_config.h"
#include "device/events.h"
#include "device/identity.h"
#include "device/wifi_usb.h"

#include <optional>
#include <string>
#include <vector>

namespace vurnal::device {

class UsbUiSink {
public:
    virtual ~UsbUiSink() = default;
    // Event fetch.
    virtual void post_event_progress(int32_t events, int32_t invalid) = 0;
    virtual void post_events(const std::vector<UsbEvent>& events) = 0;
    virtual void post_events_failed() = 0;
    virtual void post_erase_result(bool ok) = 0;  // OK_ERASE_FLASH / ERR_ERASE_FLASH
    virtual void post_time_sync_status(const std::string& key, const std::string& status_code) = 0;
    // Registers polled while idle.
    virtual void post_card_block(const std::string& key, const IdentityBlock& block) = 0;
    virtual void post_model_byte(const std::string& key, uint8_t model_byte) = 0;
    // Device rows.
    virtual void post_pending_rows(const std::vector<DeviceInfo>& rows) = 0;      // HID and disk mode
    virtual void post_cdc_pending_rows(const std::vector<DeviceInfo>& rows) = 0;
    virtual void post_hid_device_row(const std::string& key, int32_t model_code, int32_t link_kind,
                                     int32_t firmware_number, const std::string& firmware_text) = 0;
    virtual void update_firmware_info(const std::string& key, int32_t firmware_number,
                                      const std::string& firmware_text) = 0;  // post_device_row
    virtual void post_connection_flags(const std::vector<std::string>& connected,
                                       const std::vector<std::string>& gone) = 0;
    virtual void announce_device(const std::string& key, int32_t model_code, int32_t link_kind) = 0;
    // Command results.
    virtual void post_alias_result(const std::string& key, const std::string& alias, bool saved) = 0;  // OK_ALIAS / ERR_ALIAS
    virtual void post_battery_voltage(const std::string& key, uint32_t request_tag, bool ok, uint8_t raw) = 0;
    virtual void post_csv_result(const std::string& key, uint32_t request_tag, const std::string& message, bool error) = 0;
    virtual void post_display_result(const std::string& key, uint32_t request_tag,
                                     const std::optional<Configuration>& configuration, const std::string& error) = 0;
    // Firmware update.
    virtual void post_ota_started(const std::string& key) = 0;
    virtual void post_ota_progress(const std::string& key, int32_t percent) = 0;
    virtual void post_ota_done(const std::string& key) = 0;
    virtual void post_ota_restart_wait(const std::string& key, int32_t seconds) = 0;
    virtual void post_ota_failed(const std::string& key, const std::string& text) = 0;
    virtual void post_ota_not_confirmed(const std::string& key) = 0;
    // Wi-Fi.
    virtual void post_wifi_status(const std::optional<UsbWifiStatus>& status) = 0;
    // Outcome of a new network written over USB (a code as save_wifi_network_usb
    // gives it) and the status read after it.
    virtual void post_wifi_save_status(const std::string& code, const std::optional<UsbWifiStatus>& status) = 0;
    virtual void post_wifi_scan(const std::string& key, const std::optional<std::vector<WifiNetwork>>& networks,
                                const std::string& error, const std::optional<UsbWifiStatus>& status) = 0;
    virtual void post_wifi_reset_result(bool ok) = 0;  // OK_WIFI_RESET / ERR_WIFI_RESET
    // Wi-Fi panel texts (wifi_network_text, wifi_password_text).
    virtual void set_wifi_panel_texts(const std::string& network_name, const std::string& password) = 0;
};

}  // namespace vurnal::device
