#include "stand_ins/workers.h"

namespace vurnal::app::stand_in {
namespace {

template <class C>
std::thread drain(Receiver<C> receiver) {
    return std::thread([rx = std::move(receiver)]() mutable {
        while (rx.recv()) {
        }
    });
}

}  // namespace

WifiWorkerHandle start_wifi_worker(const UiHandle&, Sender<UpdateCommand>) {
    auto [tx, rx] = make_channel<WifiCommand>();
    WifiWorkerHandle h;
    h.sender = std::move(tx);
    h.wifi_ota_pending = std::make_shared<std::atomic<bool>>(false);
    h.wifi_popup_open = std::make_shared<std::atomic<bool>>(false);
    h.thread = drain(std::move(rx));
    return h;
}

UpdateWorkerHandle start_update_worker(const UiHandle&, bool check_at_start, Sender<UpdateCommand> sender,
                                       Receiver<UpdateCommand> receiver, Sender<device::UsbCommand>, Sender<WifiCommand>) {
    UpdateWorkerHandle h;
    h.update_cancel_flag = std::make_shared<std::atomic<bool>>(false);
    h.thread = drain(std::move(receiver));
    if (check_at_start) (void)sender.send(UpdateCommand{0});
    h.sender = std::move(sender);
    return h;
}

std::unique_ptr<QTimer> start_idle_timer(int interval_ms) {
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(interval_ms);
    timer->start();
    return timer;
}

}  // namespace vurnal::app::stand_in
