#pragma once
// Automatic clock synchronisation: one pass per second on the UI thread decides,
// per online recorder, whether to queue an automatic time-sync job and whether
// to push the time policy again.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "device/device_info.h"
#include "device/time/mono_clock.h"
#include "device/time/reference_worker.h"

namespace vurnal::device {

struct SyncScheduleEntry {
    MonoInstant policy_due{};
    MonoInstant sync_due{};
    uint64_t pending_seq = 0;
    std::optional<MonoInstant> pending_since;
    int32_t route = 0;
    int32_t order_number = 0;
    int32_t firmware_number = 0;
    bool synced = false;
    uint8_t policy_seen = 0xFF;
};

class SyncScheduler {
public:
    using QueueAuto = std::function<void(AutoSyncJob)>;

    SyncScheduler(TimeWorkerPorts ports, BusyCheck events_fetch_busy, AddressLookup addresses,
                  QueueAuto queue = &queue_auto_time_sync_job);

    // One scheduling pass over a copy of the device rows.
    void reference_time_tick(const std::vector<DeviceInfo>& rows, MonoInstant now);

    const std::unordered_map<std::string, SyncScheduleEntry>& schedule() const { return schedule_; }

private:
    void drain_replies(MonoInstant now);

    TimeWorkerPorts ports_;
    BusyCheck busy_;
    AddressLookup addresses_;
    QueueAuto queue_;
    Sender<TimeSyncRecord> reply_tx_;
    Receiver<TimeSyncRecord> reply_rx_;
    std::unordered_map<std::string, SyncScheduleEntry> schedule_;
    uint64_t last_dispatch_seq_ = 0;
};

// True while any of the row's four busy flags is set.
bool row_busy(const DeviceInfo& row);

}  // namespace vurnal::device
