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
    // Fetches the events of one recorder as a batch of one; false without a route.
    std::function<bool(const std::string& mac)> fetch_device_events;
};

class DeviceHandlers {
public:
    explicit DeviceHandlers(DeviceHandlerDeps deps) : d_(std::move(deps)) {}

    // Recorder reads and requests (nothing stored changes).
    void sync_time(const std::string& mac);
    void fetch_device_events(const std::string& mac);
    void scan_wifi_networks(const std::string& mac);
    void query_wifi_status(const std::string& mac);
    void read_wifi_data(const std::string& mac);
    void set_wifi_popup_open(bool open);
    // A recorder found on the HID link is stored in the database.
    void insert_mac(const std::string& mac, int32_t model_code, int32_t connection);
    void must_update_firmware();

    // Firmware and maintenance.
    // Firmware from the update service: the update thread downloads it and
    // hands it to the recorder's worker.
    void update_firmware(const std::string& mac);
    // Asks for a firmware file and sends it to the recorder over USB or the network.
    void firmware_from_file(const std::string& mac);
    void erase_event_memory(const std::string& mac);
    void delete_device(const std::string& mac);

    // Connects the handlers to the device globals' callbacks; `this` must
    // outlive the globals or be parented to them through `owner`.
    void connect_to(QObject* owner);

private:
    bool window_available() const;
    std::vector<DeviceInfo> rows() const { return d_.model->rows(); }
    // Opens the firmware progress popup for the recorder and resets its row's
    // firmware state; `to_version` is the version offered.
    void fill_firmware_panel(const std::string& mac, bool from_service);
    // A firmware request no worker took: the opened popup ends as failed.
    void firmware_not_sent(const std::string& mac, bool over_network);

    DeviceHandlerDeps d_;
};

}  // namespace vurnal::handlers
