#pragma once
// Wi-Fi networks a recorder sees, cleaned for the Wi-Fi form.
#include "wifi/records.h"

#include <string>
#include <vector>

namespace vurnal::wifi {

// Drops empty and repeated names (the first stays), then orders by signal, strongest first.
std::vector<std::string> clean_scan_networks(const std::vector<WifiScanNetwork>& networks);

}  // namespace vurnal::wifi
