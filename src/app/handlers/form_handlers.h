#pragma once
// Handlers of the recorder forms: alias, Wi-Fi network and reset, the Wi-Fi
// form, the display configuration, and the desk reader tile. UI thread only.
//
// Device global names used here: the duplicate-alias question counts
// `alias_edit_seq` up; the popup answers by setting `alias_edit_flag` and
// raising `edit_alias` again (the flag holds for that one call). The alias
// outcome is `alias_result_device`, `alias_result_alias`, `alias_result_code`,
// then `alias_result_seq` + 1; an alias the recorder confirmed is stored in
// the database and, for the recorder of the configuration popup
// (`panel_device_mac`), shown in its title (`config_device_alias`).
// `save_wifi_network` carries the network name; the password is the form's
// `wifi_password`.
#include "config_handlers.h"
#include "device_handlers.h"

namespace vurnal::handlers {

class FormHandlers {
public:
    explicit FormHandlers(DeviceHandlerDeps deps) : d_(deps), config_(std::move(deps)) {}

    void save_alias(const std::string& mac, const std::string& alias, bool confirmed = false);
    void alias_confirmed(const std::string& mac, const std::string& alias);
    void save_wifi_network(const std::string& mac, const std::string& ssid, const std::string& password);
    void reset_wifi(const std::string& mac);
    void desk_reader_action(const std::string& tile_id);

    ConfigHandlers& config() { return config_; }

    // Connects the handlers to the device global's callbacks.
    void connect_to(QObject* owner);

private:
    void show_alias_result(const std::string& mac, const std::string& alias, bool ok);
    void show_wifi_result(const char* code);
    std::optional<int32_t> usb_link(const std::string& mac) const;

    DeviceHandlerDeps d_;
    ConfigHandlers config_;
};

// Wi-Fi network name of 1 to 32 bytes and a password that is empty or of 8
// to 63 bytes, counted in UTF-8 as the recorder stores them.
bool valid_wifi_network(const std::string& ssid, const std::string& password);

}  // namespace vurnal::handlers
