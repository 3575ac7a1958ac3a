#pragma once
// The clock services over the Wi-Fi worker's channel, and the time-sync rules
// the Wi-Fi worker applies to recorders on the network.
#include "common/channel.h"
#include "device/time/time_ports.h"
#include "wifi/wifi_command.h"

namespace vurnal::device {

// A time-sync job as the Wi-Fi worker carries it (our job rides in device_job).
wifi::TimeSyncJob to_wifi_job(const TimeSyncJob& job);

class WifiTimeRules final : public wifi::TimeSyncRules {
public:
    net::Result<wifi::ClockFields> reference_to_clock_fields(const wifi::TimeSyncJob& job) override;
    int64_t reference_unix_seconds(const wifi::TimeSyncJob& job) override;
    bool needs_time_sync(const wifi::TimeSyncJob& job, const std::optional<wifi::LocalDateTime>& recorder) override;
    wifi::TimeSyncOutcome clock_difference_outcome(const wifi::TimeSyncJob& job,
                                                   const std::optional<wifi::LocalDateTime>& recorder) override;
    void record_sync_result(const wifi::TimeSyncJob& job, const std::string& mac, const std::string& transport,
                            const wifi::TimeSyncOutcome& outcome) override;
};

SyncResult to_sync_result(const wifi::TimeSyncOutcome& o);

class WifiChannelPort final : public WifiTimePort {
public:
    explicit WifiChannelPort(Sender<wifi::WifiCommand> tx) : tx_(std::move(tx)) {}
    bool sync_time(const std::string& address, const std::string& device_key, const TimeSyncJob& job) override;
    bool write_time_policy(const std::string& address, const std::string& mac, bool policy) override;
    bool read_clock(const std::string& address, const ClockReadRequest& request) override;

private:
    Sender<wifi::WifiCommand> tx_;
};

}  // namespace vurnal::device
