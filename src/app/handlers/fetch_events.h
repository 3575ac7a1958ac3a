#pragma once
// Fetching the events of every connected recorder, one recorder at a time:
// the batch, the step to the next recorder and the hand-over of the fetched
// rows to the database. UI thread only.
#include "common/channel.h"
#include "db_port.h"
#include "device/commands.h"
#include "device_model.h"
#include "wifi_link.h"

#include <deque>
#include <memory>
#include <optional>

namespace vurnal::handlers {

struct FetchTarget {
    enum class Kind { Hid, Cdc, Network };
    Kind kind = Kind::Cdc;
    std::string address;  // the MAC for USB targets
    std::string mac;
    std::string label;
    int32_t model = 0;
    bool operator==(const FetchTarget&) const = default;
};

class EventFetch {
public:
    EventFetch(std::shared_ptr<DeviceModel> model, Sender<device::UsbCommand> usb, Sender<device::LpcCommand> lpc,
               WifiLink wifi, std::shared_ptr<DeviceDbPort> db);

    // Starts a batch of every USB-connected recorder, then the network ones.
    void fetch_all_events();
    // Goes on to the next recorder; false when the batch is over (totals published).
    bool fetch_next_recorder();
    // Hands the fetched rows to the database for the recorder they came from.
    void register_events();
    // A batch of one (the device card's fetch); false when the recorder has no route.
    bool fetch_one(const std::string& mac);

    // True while a batch started from the window is running.
    bool busy() const { return current_.has_value(); }
    const std::optional<FetchTarget>& current() const { return current_; }
    const std::deque<FetchTarget>& pending() const { return pending_; }

private:
    std::optional<FetchTarget> target_for(const std::string& mac) const;
    // Model of a recorder without a row: the one last identified on the network.
    int32_t last_identified_model() const;
    void fetch_recorder_events(const FetchTarget& target);

    std::shared_ptr<DeviceModel> model_;
    Sender<device::UsbCommand> usb_;
    Sender<device::LpcCommand> lpc_;
    WifiLink wifi_;
    std::shared_ptr<DeviceDbPort> db_;
    std::deque<FetchTarget> pending_;
    std::optional<FetchTarget> current_;
    int32_t reply_count_sum_ = 0;
    int32_t reply_sum_sum_ = 0;
    int32_t total_ = 0;
};

}  // namespace vurnal::handlers
