#pragma once
// The clock-battery poll of current recorders, its one-second timer, and the
// summary flags and readiness test over the device rows. UI thread only.
#include "common/channel.h"
#include "device/commands.h"
#include "device/device_info.h"
#include "device/time/mono_clock.h"
#include "device_model.h"
#include "wifi_link.h"

#include <QTimer>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vurnal::globals {
class DeviceState;
}

namespace vurnal::handlers {

// A current recorder (562, 563, 572) on the CDC link or seen on the network.
bool reachable_for_polling(const DeviceInfo& row);

// Sets the device global's low-battery flag (`device_sync_flag`, which makes
// the devices navigation entry ask for attention): some polled recorder
// reports a weak clock battery.
void update_low_battery_flag(globals::DeviceState& state);
// True when the recorder takes a command now: a current model on the CDC link
// or the network, firmware 4 or newer, connected, no firmware stage running.
bool device_command_ready(const std::vector<DeviceInfo>& rows, const std::string& mac);

// A battery reading for the poll sent with `connection` (the row's connection
// number); ignored when the row changed meanwhile.
void apply_battery_reading(DeviceModel& model, const std::string& mac, int32_t connection, bool present, uint8_t raw);

class DevicePoll {
public:
    struct Entry {
        int32_t connection = 0;
        int32_t firmware_number = 0;
        device::MonoInstant sent_at{};
    };

    DevicePoll(std::shared_ptr<DeviceModel> model, Sender<device::UsbCommand> usb, WifiLink wifi,
               std::shared_ptr<const device::MonotonicClock> clock = device::process_mono_clock());

    // Asks each eligible recorder for its battery at most every 30 s, clears
    // the battery of rows that can no longer answer, and updates the flag.
    void device_poll_tick();
    const std::map<std::string, Entry>& battery_poll_map() const { return polled_; }

private:
    bool send_poll(const DeviceInfo& row);

    std::shared_ptr<DeviceModel> model_;
    Sender<device::UsbCommand> usb_;
    WifiLink wifi_;
    std::shared_ptr<const device::MonotonicClock> clock_;
    std::map<std::string, Entry> polled_;
};

// The repeated one-second device poll timer, started; it owns its poll.
std::unique_ptr<QTimer> start_device_poll_timer(std::shared_ptr<DeviceModel> model, Sender<device::UsbCommand> usb,
                                                WifiLink wifi);

}  // namespace vurnal::handlers
