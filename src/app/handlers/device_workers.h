#pragma once
// Start-up of the device side: the two USB workers with their sink, the desk
// reader listener, the two clock timers, and the handlers of the device global.
#include "clock_sinks.h"
#include "db_port.h"
#include "device/cdc_discovery.h"
#include "device/hid_discovery.h"
#include "device/time/reader_listener.h"
#include "device_handlers.h"
#include "device_model.h"
#include "fetch_events.h"
#include "form_handlers.h"
#include "usb_sink.h"
#include "update/update_command.h"
#include "wifi_link.h"

#include <memory>
#include <optional>
#include <thread>

class QTimer;

namespace vurnal::handlers {

class DeviceWiring {
public:
    DeviceWiring(window::MainWindow* window, std::shared_ptr<DeviceDbPort> db);

    // The Wi-Fi worker and the update thread; set before the timers and handlers start.
    void set_wifi(WifiLink wifi) { wifi_ = std::move(wifi); }
    void set_update(Sender<update::UpdateCommand> update) { update_ = std::move(update); }
    const WifiLink& wifi() const { return wifi_; }

    // Older recorders over HID; production backends when the environment is empty.
    void start_lpc_worker(device::HidEnvironment env = {});
    // Current recorders over USB serial ports.
    void start_esp32_worker(std::shared_ptr<device::SerialBackend> serial = {},
                            std::shared_ptr<device::UsbUpdatePort> update = {});
    void start_desk_reader(std::unique_ptr<device::KeyEventSource> source = {});
    // The timers skip their work while an event fetch from the window runs.
    void start_clock_timers();
    // Connects the device global's and the window's callbacks to their handlers.
    void connect_handlers(QObject* owner);
    bool events_fetch_busy() const { return fetch_ && fetch_->busy(); }

    const std::shared_ptr<DeviceModel>& model() const { return model_; }
    const Sender<device::UsbCommand>& usb() const { return usb_tx_; }
    const Sender<device::LpcCommand>& lpc() const { return lpc_tx_; }
    DeviceHandlers* handlers() const { return handlers_.get(); }
    FormHandlers* forms() const { return forms_.get(); }
    EventFetch* event_fetch() const { return fetch_.get(); }

    // Lets the worker threads go with the process instead of joining them.
    void release();
    // Sends Stop to both workers and joins them.
    void stop();
    ~DeviceWiring();

private:
    UiHandle ui() const;
    device::TimeWorkerPorts time_ports() const;
    // The clock commands of the Wi-Fi worker; none before it is set.
    std::shared_ptr<device::WifiTimePort> wifi_time_port() const;
    device::AddressLookup address_lookup() const;

    std::shared_ptr<DeviceModel> model_;
    std::shared_ptr<DeviceDbPort> db_;
    WifiLink wifi_;
    std::optional<Sender<update::UpdateCommand>> update_;
    std::shared_ptr<GlobalsUsbSink> usb_sink_;
    std::shared_ptr<GlobalsTimeSyncSink> time_sync_sink_;
    std::shared_ptr<GlobalsReaderSink> reader_sink_;
    std::shared_ptr<GlobalsDeviceRowsPort> rows_port_;
    Sender<device::UsbCommand> usb_tx_;
    Sender<device::LpcCommand> lpc_tx_;
    std::optional<Receiver<device::UsbCommand>> usb_rx_;
    std::optional<Receiver<device::LpcCommand>> lpc_rx_;
    std::jthread usb_thread_;
    std::jthread lpc_thread_;
    device::ReaderListenerHandle reader_;
    std::unique_ptr<DeviceHandlers> handlers_;
    std::unique_ptr<FormHandlers> forms_;
    std::unique_ptr<EventFetch> fetch_;
    QTimer* reference_time_timer_ = nullptr;
    QTimer* device_clock_timer_ = nullptr;
};

}  // namespace vurnal::handlers
