#pragma once
// Handlers of the device global's callbacks: each picks the worker that
// reaches the recorder and sends it the command. UI thread only.
#include "common/channel.h"
#include "db_port.h"
#include "device/commands.h"
#include "device/time/time_ports.h"
#include "device_model.h"
#include "update/update_command.h"
#include "wifi_link.h"

#include <functional>
#include <vector>
#include <memory>

namespace vurnal::handlers {

struct DeviceHandlerDeps {
    std::shared_ptr<DeviceModel> model;
    Sender<device::UsbCommand> usb;
    Sender<device::LpcCommand> lpc;
    std::shared_ptr<DeviceDbPort> db;
    WifiLink wifi;
    std::optional<Sender<update::UpdateCommand>> update;
    device::TimeWorkerPorts time_ports;
    std::shared_ptr<device::TimeSyncUiSink> time_sync_sink;
    // The desk reader tile's settings button.
    std::function<void(const std::string& tile_id)> desk_reader_settings;
};

class DeviceHandlers {
public:
    explicit DeviceHandlers(DeviceHandlerDeps deps) : d_(std::move(deps)) {}

    void erase_event_memory(const std::string& mac);
    void sync_device_time(const std::string& mac);
    void register_device(const std::string& mac, int32_t model_code, int32_t connection);
    void delete_device(const std::string& mac);
    void scan_wifi_networks(const std::string& mac);
    void query_wifi_status(const std::string& mac);
    void read_wifi_data(const std::string& mac);
    // Asks for a firmware file and sends it to the recorder over USB or the network.
    void import_firmware(const std::string& mac);

    // Connects the handlers to the device global's callbacks; `this` must
    // outlive the global or be parented to it through `owner`.
    void connect_to(QObject* owner);

private:
    std::optional<int32_t> usb_link(const std::string& mac) const;

    DeviceHandlerDeps d_;
};

}  // namespace vurnal::handlers
