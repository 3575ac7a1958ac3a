#pragma once
// Recorder clock display: asks each connected current recorder for its clock at
// most every 10 s and shows the last reading advanced by the elapsed time.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "device/device_info.h"
#include "device/time/civil_time.h"
#include "device/time/mono_clock.h"
#include "device/time/time_ports.h"

namespace vurnal::device {

class DeviceClockDisplay {
public:
    DeviceClockDisplay(std::shared_ptr<UsbTimePort> usb, std::shared_ptr<WifiTimePort> wifi, BusyCheck events_fetch_busy,
                       AddressLookup addresses, std::shared_ptr<const MonotonicClock> mono = {});

    // One pass over the rows of the devices model; rows are changed in place
    // (every row is meant to be written back). `read_label` is the current
    // text of lbl_device_clock_read, `date_format` 0, 1 or 2.
    void device_clock_tick(std::vector<DeviceInfo>& rows, const std::string& read_label, int date_format);

    // The sending end that requests carry (tests answer through it).
    const Sender<ClockReading>& reply_sender() const { return reply_tx_; }

private:
    struct StoredReading {
        MonoInstant received_at{};
        std::optional<UtcSeconds> utc;
        CivilTime clock{};
    };
    using Identity = std::tuple<int32_t, int32_t, bool>;

    void apply_reading(std::vector<DeviceInfo>& rows, const ClockReading& reading, bool busy);

    std::shared_ptr<UsbTimePort> usb_;
    std::shared_ptr<WifiTimePort> wifi_;
    BusyCheck busy_;
    AddressLookup addresses_;
    std::shared_ptr<const MonotonicClock> mono_;
    Sender<ClockReading> reply_tx_;
    Receiver<ClockReading> reply_rx_;
    int32_t request_counter_ = 0;
    std::map<std::string, Identity> identity_;
    std::map<std::string, MonoInstant> request_time_;
    std::map<std::string, StoredReading> readings_;
};

// "DD-MM-YYYY   HH:MM:SS" in the order of the date format (0 d-m-y, 1 y-m-d, 2 m-d-y).
std::string clock_display_text(CivilTime civil, int date_format);

}  // namespace vurnal::device
