#pragma once
// The USB workers' results applied to the UI globals and the main window.
#include "device/ui_sink.h"
#include "device_model.h"

#include <memory>

namespace vurnal::handlers {

inline constexpr const char* kOtaNotConfirmedText =
    "Nie potwierdzono uruchomienia firmware na rejestratorze. Sprawdź połączenie i jego wersję.";

// Model code of a hardware kind byte (3 to 8); 0 for other bytes.
int32_t model_of_hardware_kind(uint8_t kind);
// Bytes 11 to 15 of the identity block as ten upper-case hexadecimal digits.
std::string card_text_of_block(const device::IdentityBlock& block);
// Clock battery voltage of a raw reading: 2000 + 5 x raw millivolts, "2.805 V".
std::string battery_voltage_text(uint8_t raw);

// A sink shared by both USB workers. The USB worker's `update_firmware_info`
// carries two results: a recorder awaited back after a USB firmware write
// (its update completes) and the version of a recorder a scan found.

class GlobalsUsbSink final : public device::UsbUiSink {
public:
    explicit GlobalsUsbSink(std::shared_ptr<DeviceModel> model);

    void post_event_progress(int32_t events, int32_t invalid) override;
    void post_events(const std::vector<device::UsbEvent>& events) override;
    void post_events_failed() override;
    void post_erase_result(bool ok) override;
    void post_time_sync_status(const std::string& key, const std::string& status_code) override;
    void post_card_block(const std::string& key, const device::IdentityBlock& block) override;
    void post_model_byte(const std::string& key, uint8_t model_byte) override;
    void post_pending_rows(const std::vector<DeviceInfo>& rows) override;
    void post_cdc_pending_rows(const std::vector<DeviceInfo>& rows) override;
    void post_hid_device_row(const std::string& key, int32_t model_code, int32_t link_kind, int32_t firmware_number,
                             const std::string& firmware_text) override;
    void update_firmware_info(const std::string& key, int32_t firmware_number,
                              const std::string& firmware_text) override;
    void post_connection_flags(const std::vector<std::string>& connected,
                               const std::vector<std::string>& gone) override;
    void announce_device(const std::string& key, int32_t model_code, int32_t link_kind) override;
    void post_alias_result(const std::string& key, const std::string& alias, bool saved) override;
    void post_battery_voltage(const std::string& key, uint32_t request_tag, bool ok, uint8_t raw) override;
    void post_csv_result(const std::string& key, uint32_t request_tag, const std::string& message,
                         bool error) override;
    void post_display_result(const std::string& key, uint32_t request_tag,
                             const std::optional<device::Configuration>& configuration,
                             const std::string& error) override;
    void post_ota_started(const std::string& key) override;
    void post_ota_progress(const std::string& key, int32_t percent) override;
    void post_ota_done(const std::string& key) override;
    void post_ota_restart_wait(const std::string& key, int32_t seconds) override;
    void post_ota_failed(const std::string& key, const std::string& text) override;
    void post_ota_not_confirmed(const std::string& key) override;
    void post_wifi_status(const std::optional<device::UsbWifiStatus>& status) override;
    // The status read after the write, then the result popup as on the network.
    void post_wifi_save_status(const std::string& code, const std::optional<device::UsbWifiStatus>& status) override;
    void post_wifi_scan(const std::string& key, const std::optional<std::vector<device::WifiNetwork>>& networks,
                        const std::string& error, const std::optional<device::UsbWifiStatus>& status) override;
    void post_wifi_reset_result(bool ok) override;
    void set_wifi_panel_texts(const std::string& network_name, const std::string& password) override;

private:
    void store_wifi_status(const device::UsbWifiStatus& status);

    std::shared_ptr<DeviceModel> model_;
};

}  // namespace vurnal::handlers
