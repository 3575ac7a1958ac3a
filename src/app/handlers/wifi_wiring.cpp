#include "wifi_wiring.h"

namespace vurnal::handlers {

void WifiSide::release() {
    if (thread.joinable()) thread.detach();
}

WifiSide start_wifi_side(const UiHandle&, std::shared_ptr<DeviceModel>, Sender<update::UpdateCommand>) {
    auto [tx, rx] = make_channel<wifi::WifiCommand>();
    WifiSide side;
    side.link.sender = std::move(tx);
    side.link.shared = std::make_shared<wifi::WifiShared>();
    side.thread = std::jthread([rx = std::move(rx)]() mutable {
        while (rx.recv()) {
        }
    });
    return side;
}

}  // namespace vurnal::handlers
