/*
 * Keeps the clock-battery readings of device rows current. A one-second timer drives DevicePoll,
 * which asks each eligible recorder for its battery over the USB command channel or the Wi-Fi
 * link. For each device id it remembers the connection number, firmware and time of the last
 * request. Answers come back through apply_battery_reading, which writes the row only while its
 * connection number still matches. Both paths finish by recomputing the device global's
 * low-battery flag.
 */
#include "battery_poll.h"

#include "device_info_model.h"
#include "device_state.h"
#include "usb_sink.h"
#include "window/main_window.h"

namespace vurnal::handlers {
namespace {

constexpr auto kPollInterval = std::chrono::seconds(30);

bool current_model(const DeviceInfo& r) { return r.model_code == 562 || r.model_code == 563 || r.model_code == 572; }

bool any_busy(const DeviceInfo& r) { return r.busy || r.downloading || r.restarting || r.writing; }

// Polling needs firmware 12 or newer, above the firmware 4 that device_command_ready accepts.
bool poll_eligible(const DeviceInfo& r) {
    return r.firmware_number >= 12 && current_model(r) && reachable_for_polling(r);
}

}  // namespace

// A row on USB with link kind 1 counts only when it is also online on the network.
bool reachable_for_polling(const DeviceInfo& r) { return (r.usb_connected && r.usb_link_kind != 1) || r.network_online; }

void update_low_battery_flag(globals::DeviceState& state) {
    bool low = false;
    for (const DeviceInfo& r : state.devices()->rows())
        if (poll_eligible(r) && !r.battery_text.empty() && r.battery_low) {
            low = true;
            break;
        }
    state.set_device_sync_flag(low);
}

bool device_command_ready(const std::vector<DeviceInfo>& rows, const std::string& mac) {
    for (const DeviceInfo& r : rows)
        if (r.id == mac && current_model(r) && r.usb_link_kind != 1 && r.firmware_number >= 4 && r.connected() &&
            !any_busy(r))
            return true;
    return false;
}

void apply_battery_reading(DeviceModel& model, const std::string& mac, int32_t connection, bool present, uint8_t raw) {
    auto* state = model.device_state();
    if (!state) return;
    auto* devices = state->devices();
    for (int i = 0; i < devices->count(); ++i) {
        const DeviceInfo& r = *devices->row(i);
        // The download stage does not stop a reading; writing and restarting do.
        if (r.id != mac || r.order_number != connection || !poll_eligible(r) || r.restarting || r.writing) continue;
        DeviceInfo row = r;
        row.battery_text = present ? battery_voltage_text(raw) : std::string();
        // A present reading of 160 is low and 161 is not; an absent one clears both the text and
        // the flag.
        row.battery_low = present && raw < 161;
        devices->update_row(i, std::move(row));
        update_low_battery_flag(*state);
        return;
    }
}

DevicePoll::DevicePoll(std::shared_ptr<DeviceModel> model, Sender<device::UsbCommand> usb, WifiLink wifi,
                       std::shared_ptr<const device::MonotonicClock> clock)
    : model_(std::move(model)), usb_(std::move(usb)), wifi_(std::move(wifi)), clock_(std::move(clock)) {}

bool DevicePoll::send_poll(const DeviceInfo& row) {
    // USB wins when both links exist; the USB send counts as done when it returns no value.
    if (row.usb_connected && row.usb_link_kind != 1)
        return !usb_.send(device::usb_command::ReadBatteryVoltage{row.id, static_cast<uint32_t>(row.order_number)})
                    .has_value();
    const auto address = wifi_.address(row.id);
    if (!address) return false;
    return wifi_.send(wifi::ReadRtcBattery{*address, row.id, static_cast<uint32_t>(row.order_number)});
}

void DevicePoll::device_poll_tick() {
    auto* w = model_->window();
    auto* state = model_->device_state();
    if (!w || !w->alive() || !state) return;
    auto* devices = state->devices();
    // A copy, since update_row below changes the model during the loop.
    const std::vector<DeviceInfo> rows = devices->rows();

    // Forgets devices that have no connected row, so a device that comes back is asked at once.
    std::erase_if(polled_, [&](const auto& entry) {
        for (const auto& r : rows)
            if (r.id == entry.first && r.connected()) return false;
        return true;
    });

    const auto now = clock_->now();
    for (size_t i = 0; i < rows.size(); ++i) {
        const DeviceInfo& r = rows[i];
        if (!poll_eligible(r)) {
            if (!r.battery_text.empty()) {
                DeviceInfo cleared = r;
                cleared.battery_text.clear();
                cleared.battery_low = false;
                devices->update_row(static_cast<int>(i), std::move(cleared));
            }
            polled_.erase(r.id);
            continue;
        }
        // Busy rows keep their last reading but are not asked.
        if (any_busy(r)) continue;
        // A device asked at 0 s is skipped at 29 s and asked again at 30 s; a new connection
        // number or firmware makes it ask at once.
        if (auto it = polled_.find(r.id); it != polled_.end() && it->second.connection == r.order_number &&
                                          it->second.firmware_number == r.firmware_number &&
                                          now - it->second.sent_at < kPollInterval)
            continue;
        // A failed send leaves the map alone: the next tick tries again.
        if (send_poll(r)) polled_[r.id] = Entry{r.order_number, r.firmware_number, now};
    }
    update_low_battery_flag(*state);
}

std::unique_ptr<QTimer> start_device_poll_timer(std::shared_ptr<DeviceModel> model, Sender<device::UsbCommand> usb,
                                                WifiLink wifi) {
    auto poll = std::make_shared<DevicePoll>(std::move(model), std::move(usb), std::move(wifi));
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(1000);
    // The lambda holds the only shared owner of the poll, so the poll lives as long as the timer.
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [poll] { poll->device_poll_tick(); });
    timer->start();
    return timer;
}

}  // namespace vurnal::handlers
