#pragma once
// Handlers of the recorder forms: alias, Wi-Fi network and reset, display
// configuration, and the desk reader tile. UI thread only.
#include "device_handlers.h"

namespace vurnal::handlers {

class FormHandlers {
public:
    explicit FormHandlers(DeviceHandlerDeps deps) : d_(std::move(deps)) {}

    void save_alias(const std::string& mac, const std::string& alias);
    void alias_confirmed(const std::string& mac, const std::string& alias);
    void reset_wifi(const std::string& mac);
    void desk_reader_action(const std::string& tile_id);

    // Connects the handlers to the device global's callbacks.
    void connect_to(QObject* owner);

private:
    void show_alias_result(const std::string& mac, const std::string& alias, bool ok);
    std::optional<int32_t> usb_link(const std::string& mac) const;

    DeviceHandlerDeps d_;
};

}  // namespace vurnal::handlers
