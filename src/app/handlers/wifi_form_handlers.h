#pragma once
// The recorder Wi-Fi popup's form on the device global: the form rules of
// the Wi-Fi library run over the global's properties. UI thread only.
//
// Form field            device global
//   scan results          wifi_networks
//   shown list            wifi_network_rows (wifi_selected_row: the chosen row in it)
//   ssid chosen           wifi_ssid_set
//   ssid not listed       wifi_form_flag
//   list offset           wifi_scroll_offset
//   connected, its ssid   wifi_connected, wifi_connected_ssid
//   the rest              the properties of the same names
#include "wifi/wifi_form.h"

#include <QObject>

#include <memory>
#include <string>
#include <vector>

namespace vurnal::globals {
class DeviceState;
}

namespace vurnal::handlers {

class DeviceModel;

wifi::WifiFormState read_wifi_form(const globals::DeviceState& d);
void write_wifi_form(globals::DeviceState& d, const wifi::WifiFormState& form);

// The popup opened: empty form, scanning.
void wifi_form_reset(globals::DeviceState& d);
// A row of the shown list was picked.
void wifi_form_select_network(globals::DeviceState& d, const std::string& name);
// The network name was typed (or received).
void wifi_form_set_ssid(globals::DeviceState& d, const std::string& text);
// For the scan and status results: the scanned names arrived, the scan
// failed, or the recorder's network changed (then only a refresh).
void wifi_form_set_networks(globals::DeviceState& d, std::vector<std::string> networks);
void wifi_form_scan_failed(globals::DeviceState& d);
void wifi_form_refresh(globals::DeviceState& d);

// Attaches the three form callbacks of the device global; each does nothing
// while the window is gone.
void wifi_form_install_callbacks(const std::shared_ptr<DeviceModel>& model, QObject* owner);

}  // namespace vurnal::handlers
