/*
 * Declares the pieces that bind the time services to the two USB workers, each port owning the
 * sender of one worker's command channel.
 */
#pragma once
// The clock services over the two USB workers' channels: the ports send
// SyncTime, WriteTimePolicy and ReadClock; the job adapter gives the USB clock
// write the rules, logging and reply of a time-sync job.
#include <memory>

#include "common/channel.h"
#include "device/commands.h"
#include "device/time/time_ports.h"
#include "device/time_sync_port.h"

namespace vurnal::device {

// Held by shared pointer in each SyncTime command, so the job, with any reply sender, lives as
// long as the worker keeps the command.
class UsbJobAdapter final : public UsbTimeSyncJob {
public:
    explicit UsbJobAdapter(TimeSyncJob job) : job_(std::move(job)) {}
    bool automatic() const override { return job_.automatic; }
    Result<ClockFields> clock_fields_now() const override;
    bool needs_time_sync(const ClockFields& recorder_block) const override;
    UsbSyncOutcome clock_difference_outcome(const ClockFields& recorder_block) const override;
    Result<std::optional<UsbSyncOutcome>> parse_time_write_response(std::span<const uint8_t> answer) const override;
    void record_sync_result(const std::string& device_key, const std::string& transport_label,
                            const UsbSyncResult& result) override;
    std::string sync_status_code(const UsbSyncResult& result) const override;
    const TimeSyncJob& job() const { return job_; }

private:
    TimeSyncJob job_;
};

// Keeps the error text unchanged, so a DST marker set on the USB side is still recognised by
// sync_status_code and record_sync_result.
SyncResult to_sync_result(const UsbSyncResult& r);

class LpcChannelPort final : public LpcTimePort {
public:
    explicit LpcChannelPort(Sender<LpcCommand> tx) : tx_(std::move(tx)) {}
    bool sync_time(const std::string& device_key, const TimeSyncJob& job) override;

private:
    Sender<LpcCommand> tx_;
};

// Unlike LpcChannelPort it also carries policy writes and clock reads, which the scheduler and
// clock display send to the CDC worker.
class UsbChannelPort final : public UsbTimePort {
public:
    explicit UsbChannelPort(Sender<UsbCommand> tx) : tx_(std::move(tx)) {}
    bool sync_time(const std::string& device_key, const TimeSyncJob& job) override;
    bool write_time_policy(const std::string& device_key, bool policy) override;
    bool read_clock(const ClockReadRequest& request) override;

private:
    Sender<UsbCommand> tx_;
};

}  // namespace vurnal::device
