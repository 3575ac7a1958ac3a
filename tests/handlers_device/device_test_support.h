/*
 * Test doubles for the device handlers, shared by the device test files. DeviceRoot adds the
 * get_events popup to the calls the root records. RecordingDb logs insert and delete requests and
 * refuses them once closed. Recording<T> holds both ends of a worker channel, so a test reads back
 * what a handler sent, and closing it stands for a stopped worker. WifiRecording hands its sender
 * to a WifiLink whose shared address map the tests fill.
 */
#pragma once
// A window whose root records the popups the device handlers open, recording
// channels of the four workers, a recording database port and a log capture.
#include "../handlers/test_support.h"
#include "common/log.h"
#include "handlers/db_port.h"
#include "handlers/wifi_link.h"
#include "update/update_command.h"

#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <mutex>

namespace vurnal::handlers::testing {

class DeviceRoot : public TestRoot {
    Q_OBJECT

public:
    DeviceRoot() {
        // The popup signal appends "get_events" when emitted, so its opening shows up in calls in
        // the order it happened.
        connect(this, &DeviceRoot::show_get_events_popup, this, [this] { calls.push_back("get_events"); });
    }

Q_SIGNALS:
    void show_get_events_popup();
};

using DeviceWindow = BasicWindow<DeviceRoot>;

// Only delete_device and insert_mac are recorded. The other ports answer ok and leave no trace.
class RecordingDb final : public DeviceDbPort {
public:
    device::Status merge_usb_ota_identity(const std::string&, const std::string&, int32_t, int32_t,
                                          const std::string&) override { return device::ok_status(); }
    device::Status delete_device_if_unused(const std::string&) override { return device::ok_status(); }
    device::Status update_alias(const std::string&, const std::string&) override { return device::ok_status(); }
    device::Status delete_device(const std::string& m) override { return record("DeleteDevice:" + m); }
    device::Status insert_mac(const std::string& m, int32_t model, int32_t c) override {
        return record("InsertMac:" + m + "," + std::to_string(model) + "," + std::to_string(c));
    }
    device::Status register_events(const std::string&, const std::vector<device::UsbEvent>&, int32_t) override {
        return device::ok_status();
    }
    std::vector<std::string> calls;
    bool closed = false;

private:
    // Once closed, a call is not recorded and returns kChannelClosedText as its error. This is the
    // text the registration test expects after its logged prefix.
    device::Status record(std::string call) {
        if (closed) return device::Status(device::err(kChannelClosedText));
        calls.push_back(std::move(call));
        return device::ok_status();
    }
};

// One worker's channel whose commands a test reads back.
template <class T>
struct Recording {
    Recording() {
        auto [t, r] = make_channel<T>();
        tx = std::move(t);
        rx = std::move(r);
    }
    // Each call takes at most one command. An empty result means nothing arrived within 100 ms.
    std::optional<T> next() { return rx.recv_for(std::chrono::milliseconds(100)); }
    // Ends the worker: later sends fail.
    void close() { rx = {}; }
    Sender<T> tx;
    Receiver<T> rx;
};

struct WifiRecording : Recording<wifi::WifiCommand> {
    WifiRecording() {
        // The link shares tx with the recording, so network commands land on the same receiver,
        // and close() makes them fail too.
        link.sender = tx;
        link.shared = std::make_shared<wifi::WifiShared>();
    }
    void add(const std::string& mac, const std::string& address) {
        // The map is guarded by its own mutex, which is taken here as well.
        std::lock_guard lock(link.shared->addresses.mutex);
        link.shared->addresses.entries[mac] = address;
    }
    WifiLink link;
};

}  // namespace vurnal::handlers::testing
