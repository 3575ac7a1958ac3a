/*
 * Builds the device side around one shared DeviceModel, whose sinks and rows port all hold it. The
 * constructor creates the USB and LPC command channels, and each start call hands its receiver to
 * a worker thread exactly once. The timers and handlers get senders and ports built from the Wi-Fi
 * link as it stands when they start, so set_wifi and set_update have to come before
 * start_clock_timers and connect_handlers. The workers end in one of two ways: release detaches
 * them, while stop sends Stop and joins.
 */
#include "device_workers.h"

#include "device/esp32_worker.h"
#include "device/lpc_worker.h"
#include "device/time/clock_timers.h"
#include "device/time/usb_wiring.h"
#include "device/time/wifi_wiring.h"
#include "window/main_window.h"

#include <QTimer>

namespace vurnal::handlers {

DeviceWiring::DeviceWiring(window::MainWindow* window, std::shared_ptr<DeviceDbPort> db)
    : model_(std::make_shared<DeviceModel>(window)),
      db_(std::move(db)),
      usb_sink_(std::make_shared<GlobalsUsbSink>(model_)),
      time_sync_sink_(std::make_shared<GlobalsTimeSyncSink>(model_)),
      reader_sink_(std::make_shared<GlobalsReaderSink>(model_)),
      rows_port_(std::make_shared<GlobalsDeviceRowsPort>(model_)) {
    // The channels exist from the start so that handlers can be connected
    // before the workers run; commands wait in them.
    auto [usb_tx, usb_rx] = make_channel<device::UsbCommand>();
    // The receivers sit in optionals until a start call moves them into a worker; the senders stay
    // here and are copied to whoever needs them.
    auto [lpc_tx, lpc_rx] = make_channel<device::LpcCommand>();
    usb_tx_ = std::move(usb_tx);
    lpc_tx_ = std::move(lpc_tx);
    usb_rx_ = std::move(usb_rx);
    lpc_rx_ = std::move(lpc_rx);
}

// After release the threads are detached and no longer joinable, so this stop sends nothing and
// joins nothing.
DeviceWiring::~DeviceWiring() { stop(); }

UiHandle DeviceWiring::ui() const {
    auto* w = model_->window();
    // Once the window is destroyed the QPointer reads null, and the handle is built with a null
    // root.
    return UiHandle(w ? w->root() : nullptr);
}

device::TimeWorkerPorts DeviceWiring::time_ports() const {
    // The LPC, USB and Wi-Fi clock ports; the Wi-Fi part is null until set_wifi has given a
    // sender.
    return {std::make_shared<device::LpcChannelPort>(lpc_tx_), std::make_shared<device::UsbChannelPort>(usb_tx_),
            wifi_time_port()};
}

std::shared_ptr<device::WifiTimePort> DeviceWiring::wifi_time_port() const {
    if (!wifi_.sender) return nullptr;
    return std::make_shared<device::WifiChannelPort>(*wifi_.sender);
}

device::AddressLookup DeviceWiring::address_lookup() const {
    // The lambda holds a copy of wifi_ taken now, so a later set_wifi does not reach lookups that
    // were already handed out.
    return [wifi = wifi_](const std::string& mac) { return wifi.address(mac); };
}

void DeviceWiring::start_lpc_worker(device::HidEnvironment env) {
    // A second call finds the receiver already moved out and reset, so the LPC worker starts at
    // most once; start_esp32_worker keeps the same rule.
    if (!lpc_rx_) return;
    if (!env.hid) env.hid = device::make_hidapi_backend();
    if (!env.volumes) env.volumes = device::make_system_volume_lister();
    lpc_thread_ = device::start_usb_lpc_worker(
        device::LpcWorkerArgs{std::move(*lpc_rx_), std::move(env), device::UsbPoster(ui(), usb_sink_)});
    lpc_rx_.reset();
}

void DeviceWiring::start_esp32_worker(std::shared_ptr<device::SerialBackend> serial,
                                      std::shared_ptr<device::UsbUpdatePort> update) {
    if (!usb_rx_) return;
    if (!serial) serial = device::make_libserialport_backend();
    device::CdcEnvironment env{std::move(serial), db_, std::move(update)};
    // The ESP32 worker gets a copy of its own channel's sender along with the receiver.
    usb_thread_ = device::start_usb_esp32_worker(
        device::Esp32WorkerArgs{std::move(*usb_rx_), usb_tx_, std::move(env), device::UsbPoster(ui(), usb_sink_)});
    usb_rx_.reset();
}

void DeviceWiring::start_desk_reader(std::unique_ptr<device::KeyEventSource> source) {
    reader_ = device::start_keyboard_rfid_listener(device::ReaderUi{ui(), reader_sink_}, std::move(source));
}

void DeviceWiring::start_clock_timers() {
    // The check reads fetch_ on every call, so it reports false until connect_handlers has created
    // the event fetch.
    device::BusyCheck events_fetch_busy = [this] { return this->events_fetch_busy(); };
    device_clock_timer_ = device::start_device_clock_timer(ui(), std::make_shared<device::UsbChannelPort>(usb_tx_),
                                                           wifi_time_port(), events_fetch_busy, address_lookup(), rows_port_);
    reference_time_timer_ = device::start_reference_time_timer(ui(), time_ports(), std::move(events_fetch_busy),
                                                               address_lookup(), rows_port_);
}

void DeviceWiring::connect_handlers(QObject* owner) {
    DeviceHandlerDeps deps;
    deps.model = model_;
    deps.usb = usb_tx_;
    deps.lpc = lpc_tx_;
    deps.db = db_;
    deps.wifi = wifi_;
    deps.update = update_;
    // fetch_ is only created further down in this method, which is why the lambda tests it on
    // every call.
    deps.fetch_device_events = [this](const std::string& mac) { return fetch_ && fetch_->fetch_one(mac); };
    deps.time_ports = time_ports();
    deps.time_sync_sink = time_sync_sink_;
    // Copied from the listener handle as it is now; if start_desk_reader has not run, it is the
    // value of a default handle.
    deps.desk_reader_settings = reader_.settings_clicked;
    // FormHandlers takes deps by copy first, because deps is moved into DeviceHandlers right
    // after.
    forms_ = std::make_unique<FormHandlers>(deps);
    forms_->connect_to(owner);
    handlers_ = std::make_unique<DeviceHandlers>(std::move(deps));
    handlers_->connect_to(owner);

    // The window's fetch signals, and its handler for fetching the next recorder, all call through
    // this object.
    fetch_ = std::make_unique<EventFetch>(model_, usb_tx_, lpc_tx_, wifi_, db_);
    if (auto* w = model_->window()) {
        QObject::connect(w, &window::MainWindow::fetch_events_clicked, owner, [this] { fetch_->fetch_all_events(); });
        QObject::connect(w, &window::MainWindow::register_events, owner, [this] { fetch_->register_events(); });
        w->set_fetch_next_device_handler([this] { return fetch_->fetch_next_recorder(); });
    }
}

void DeviceWiring::release() {
    // Clears the window's handler so it no longer calls into fetch_ through this wiring.
    if (auto* w = model_->window()) w->set_fetch_next_device_handler({});
    if (device_clock_timer_) device_clock_timer_->stop();
    if (reference_time_timer_) reference_time_timer_->stop();
    // Detaching keeps std::jthread's destructor from requesting stop and joining, so the process
    // can exit without waiting for the workers.
    if (usb_thread_.joinable()) usb_thread_.detach();
    if (lpc_thread_.joinable()) lpc_thread_.detach();
}

void DeviceWiring::stop() {
    if (usb_thread_.joinable()) {
        (void)usb_tx_.send(device::usb_command::Stop{});
        usb_thread_.join();
    }
    if (lpc_thread_.joinable()) {
        (void)lpc_tx_.send(device::lpc_command::Stop{});
        lpc_thread_.join();
    }
}

}  // namespace vurnal::handlers
