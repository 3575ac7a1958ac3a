#pragma once
// What the clock services need of the transport workers and the UI. The
// application wires these to the older-recorder USB worker (LpcCommand), the
// current-recorder USB worker (UsbCommand), the Wi-Fi worker (WifiCommand)
// and the devices model.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/channel.h"
#include "common/post.h"
#include "device/commands.h"
#include "device/device_info.h"
#include "device/time/civil_time.h"
#include "device/time/mono_clock.h"
#include "device/time/time_sync.h"

namespace vurnal::device {

// ClockReadRequest and ClockReading (device/commands.h) carry the clock
// display's requests to the transport workers and their answers.

CivilTime to_civil_time(const CivilDateTime& c);
CivilDateTime to_civil_date_time(CivilTime c);

// Answers the request (received_at = monotonic now); a closed channel is ignored.
void send_clock_reading(const ClockReadRequest& request, std::optional<CivilTime> clock, bool sd_status_known,
                        uint8_t sd_status, bool csv_capable, uint8_t sync_status_bit);

// Older-recorder USB worker (HID): `SyncTime` of LpcCommand.
class LpcTimePort {
public:
    virtual ~LpcTimePort() = default;
    // False when the worker's channel is closed.
    virtual bool sync_time(const std::string& device_key, const TimeSyncJob& job) = 0;
};

// Current-recorder USB worker (CDC): `SyncTime`, `WriteTimePolicy`, `ReadClock` of UsbCommand.
class UsbTimePort {
public:
    virtual ~UsbTimePort() = default;
    virtual bool sync_time(const std::string& device_key, const TimeSyncJob& job) = 0;
    virtual bool write_time_policy(const std::string& device_key, bool policy) = 0;
    virtual bool read_clock(const ClockReadRequest& request) = 0;
};

// Wi-Fi worker: the time-sync, time-policy write and clock-read variants of WifiCommand.
class WifiTimePort {
public:
    virtual ~WifiTimePort() = default;
    virtual bool sync_time(const std::string& address, const std::string& device_key, const TimeSyncJob& job) = 0;
    virtual bool write_time_policy(const std::string& address, const std::string& mac, bool policy) = 0;
    virtual bool read_clock(const std::string& address, const ClockReadRequest& request) = 0;
};

struct TimeWorkerPorts {
    std::shared_ptr<LpcTimePort> lpc;
    std::shared_ptr<UsbTimePort> usb;
    std::shared_ptr<WifiTimePort> wifi;
};

// Looks a recorder's MAC up in the addresses found by Wi-Fi discovery.
using AddressLookup = std::function<std::optional<std::string>(const std::string& mac)>;
// True while an event fetch started from the window is running.
using BusyCheck = std::function<bool()>;

// Results of time synchronisation shown to the user (UI thread).
class TimeSyncUiSink {
public:
    virtual ~TimeSyncUiSink() = default;
    // status_code: "OK_TIME_SYNC", "ERR_TIME_SYNC" or "ERR_TIME_SYNC_DST_BLOCKED"
    virtual void on_time_sync_status(const std::string& device_key, const std::string& status_code) = 0;
};

struct TimeSyncUi {
    UiHandle ui;
    std::shared_ptr<TimeSyncUiSink> sink;
};

// Queues the status for the UI thread; false when there is no event loop.
bool post_time_sync_status(const TimeSyncUi& target, const std::string& device_key, const std::string& status_code);

// The devices model as the 1-second timers see it (UI thread only).
class DeviceRowsPort {
public:
    virtual ~DeviceRowsPort() = default;
    virtual std::vector<DeviceInfo> device_rows() = 0;
    virtual void write_device_row(std::size_t index, const DeviceInfo& row) = 0;
    // Current UI text of lbl_device_clock_read.
    virtual std::string device_clock_read_label() = 0;
    virtual void update_device_clock_flag() = 0;
};

}  // namespace vurnal::device
