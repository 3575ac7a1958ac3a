#pragma once
// Results of the Wi-Fi worker as the UI thread applies them. The worker
// calls these only through post_to_ui, so they always run on the UI thread.
#include "common/fetch_failure.h"
#include "wifi/records.h"
#include "wifi/wifi_types.h"

#include <optional>
#include <string>
#include <vector>

namespace vurnal::wifi {

class WifiUiSink {
public:
    virtual ~WifiUiSink() = default;
    // Discovery: a recorder identified (its firmware check is already requested).
    virtual void apply_wifi_recorder_found(const RecorderFound& found) = 0;
    // Discovery: the MACs found by a search; every other row loses its Wi-Fi mark.
    virtual void apply_wifi_discovery(const std::vector<std::string>& macs) = 0;
    // Manual clock synchronisation.
    virtual void apply_time_sync_status(const std::string& mac, const std::string& status_code) = 0;
    // The register block of a recorder, or the error that kept it from being read.
    virtual void apply_wifi_registers(const std::string& mac, const std::optional<ClockRegisters>& registers,
                                      const std::string& error) = 0;
    // Settings.
    virtual void apply_rtc_battery(const std::string& mac, uint32_t connection, bool available, uint8_t value) = 0;
    virtual void apply_wifi_display_configuration(const std::string& mac, uint32_t model_code, int32_t generation,
                                                  const std::optional<DisplayConfiguration>& configuration,
                                                  const std::string& error) = 0;
    virtual void apply_alias_result(const std::string& mac, const std::string& alias, bool success) = 0;
    // Event download.
    virtual void apply_event_fetch_progress(size_t rows) = 0;
    // The events read; `refused` events had an impossible date or time and are not among the rows.
    virtual void apply_fetched_events(const std::string& identity, const std::vector<FetchedEventRow>& rows,
                                      size_t refused) = 0;
    // The recorder's events were not read; `why` tells a lost link, a stalled
    // recorder and a bad answer apart.
    virtual void report_event_fetch_failure(const std::string& identity, FetchFailure why) = 0;
    // Firmware over the air.
    virtual void apply_ota_started(const std::string& mac) = 0;
    virtual void apply_ota_failed(const std::string& mac, const std::string& message) = 0;
    virtual void apply_ota_progress(const std::string& mac, int percent) = 0;
    virtual void apply_ota_transferred(const std::string& mac) = 0;
    virtual void apply_ota_reboot_wait(const std::string& mac, int seconds) = 0;
    virtual void apply_ota_done(const std::string& mac, uint8_t sw_version) = 0;
    virtual void apply_ota_not_confirmed(const std::string& mac, const std::string& message) = 0;
    // Wi-Fi network setup.
    virtual void apply_wifi_scan_result(const std::string& identity,
                                        const std::optional<std::vector<std::string>>& networks,
                                        const std::optional<WifiStatusResponse>& status) = 0;
    virtual void apply_wifi_status(bool net_connected, const std::string& ssid) = 0;
    virtual void apply_wifi_status_missing() = 0;
    // Outcome of a new network sent to a recorder: "OK_WIFI_DATA_SAVED",
    // "INVALID_WIFI" (refused) or "ERR_NO_RESPONSE".
    virtual void apply_wifi_save_result(const std::string& identity, const std::string& status_code) = 0;
    // A card read at a recorder on the network.
    virtual void apply_new_card(const std::string& mac, const std::string& card) = 0;
};

}  // namespace vurnal::wifi
