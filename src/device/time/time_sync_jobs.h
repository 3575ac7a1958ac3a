#pragma once
// Time-sync jobs: a manual or automatic clock synchronisation carried to the
// worker that owns the recorder's transport, run on the reference-time worker.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "device/device_info.h"
#include "device/time/reference_time.h"
#include "device/time/time_ports.h"
#include "device/time/time_sync.h"

namespace vurnal::device {

// A job body: takes the current reference time, consumed by the call.
using TimeSyncTask = std::function<void(ReferenceTime)>;

enum class RecorderAttachment : uint8_t { UsbHid, UsbCdc, Network };

struct ManualSyncJob {
    TimeWorkerPorts ports;
    std::string device_key;
    std::optional<std::string> wifi_address;
    RecorderAttachment attachment = RecorderAttachment::Network;
    TimeSyncUi ui;
};

struct AutoSyncJob {
    Sender<TimeSyncRecord> reply;
    TimeWorkerPorts ports;
    std::string device_key;
    std::optional<std::string> wifi_address;
    uint64_t dispatch_seq = 0;
    int32_t route = 3;  // 1 HID worker, 2 CDC worker, other: Wi-Fi worker
};

inline constexpr const char* kManualHandOverFailed =
    "Brak połączenia z rejestratorem lub wątek komunikacji jest niedostępny";
inline constexpr const char* kAutoHandOverFailed = "device transport unavailable";

// How a recorder row is reached: over USB by its link kind (1 HID, 2 CDC) while
// USB-connected, otherwise over the network.
RecorderAttachment attachment_of(const DeviceInfo& row);

void time_sync_job(const ManualSyncJob& body, const ReferenceTime& reference);
void time_sync_job_auto(const AutoSyncJob& body, const ReferenceTime& reference);

}  // namespace vurnal::device
