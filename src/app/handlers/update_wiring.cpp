#include "update_wiring.h"

#include "db_port.h"

namespace vurnal::handlers {

void UpdateSide::release() {
    if (thread.joinable()) thread.detach();
}

UpdateSide start_update_side(const UiHandle&, std::shared_ptr<DeviceModel>, Sender<update::UpdateCommand> tx,
                             Receiver<update::UpdateCommand> rx, Sender<device::UsbCommand>, const WifiLink&) {
    UpdateSide side;
    side.cancel_flag = std::make_shared<std::atomic<bool>>(false);
    side.thread = std::jthread([rx = std::move(rx)]() mutable {
        while (rx.recv()) {
        }
    });
    side.sender = std::move(tx);
    return side;
}

std::shared_ptr<device::UsbUpdatePort> make_usb_update_port(Sender<update::UpdateCommand>) {
    return std::make_shared<LoggingUpdatePort>();
}

}  // namespace vurnal::handlers
