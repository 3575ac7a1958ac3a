#pragma once
// The Wi-Fi worker's results applied to the device global, the recorder rows
// and the main window. UI thread only.
#include "device_model.h"
#include "wifi/wifi_ui_sink.h"
#include "wifi/wifi_worker.h"

#include <memory>

namespace vurnal::handlers {

// The version text of a firmware number a recorder reports: numbers below 5
// are shown one higher ("1.0.4" for 3).
std::string displayed_firmware_version(uint8_t firmware_number);

class GlobalsWifiSink final : public wifi::WifiUiSink {
public:
    explicit GlobalsWifiSink(std::shared_ptr<DeviceModel> model);

    // The worker's shared state; with `firmware_checks` the worker asks the
    // update thread once per found recorder, and the row is prepared for it.
    void set_shared(std::shared_ptr<wifi::WifiShared> shared, bool firmware_checks);

    void apply_wifi_recorder_found(const wifi::RecorderFound& found) override;
    void apply_wifi_discovery(const std::vector<std::string>& macs) override;
    void apply_time_sync_status(const std::string& mac, const std::string& status_code) override;
    void apply_wifi_registers(const std::string& mac, const std::optional<wifi::ClockRegisters>& registers,
                              const std::string& error) override;
    void apply_rtc_battery(const std::string& mac, uint32_t connection, bool available, uint8_t value) override;
    void apply_wifi_display_configuration(const std::string& mac, uint32_t model_code, int32_t generation,
                                          const std::optional<wifi::DisplayConfiguration>& configuration,
                                          const std::string& error) override;
    void apply_alias_result(const std::string& mac, const std::string& alias, bool success) override;
    void apply_event_fetch_progress(size_t rows) override;
    void apply_fetched_events(const std::string& identity, const std::vector<wifi::FetchedEventRow>& rows,
                              size_t refused) override;
    void report_event_fetch_failure(const std::string& identity, FetchFailure why) override;
    void apply_ota_started(const std::string& mac) override;
    void apply_ota_failed(const std::string& mac, const std::string& message) override;
    void apply_ota_progress(const std::string& mac, int percent) override;
    void apply_ota_transferred(const std::string& mac) override;
    void apply_ota_reboot_wait(const std::string& mac, int seconds) override;
    void apply_ota_done(const std::string& mac, uint8_t sw_version) override;
    void apply_ota_not_confirmed(const std::string& mac, const std::string& message) override;
    void apply_wifi_scan_result(const std::string& identity,
                                const std::optional<std::vector<std::string>>& networks,
                                const std::optional<wifi::WifiStatusResponse>& status) override;
    void apply_wifi_status(bool net_connected, const std::string& ssid) override;
    void apply_wifi_status_missing() override;
    void apply_wifi_save_result(const std::string& identity, const std::string& status_code) override;
    void apply_new_card(const std::string& mac, const std::string& card) override;

private:
    void update_failed(const std::string& mac);

    std::shared_ptr<DeviceModel> model_;
    std::shared_ptr<wifi::WifiShared> shared_;
    bool firmware_checks_ = false;
};

}  // namespace vurnal::handlers
