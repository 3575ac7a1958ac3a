#pragma once
// The database commands the device handlers and the USB side send
// (DbCommandDevicePort puts them on the database worker's channel).
#include "device/events.h"
#include "device/ports.h"

#include <string>
#include <vector>

namespace vurnal::handlers {

class DeviceDbPort : public device::UsbDbPort {
public:
    // InsertMac: store a recorder found on USB.
    virtual device::Status insert_mac(const std::string& mac, int32_t model_code, int32_t connection) = 0;
    // DeleteDevice: remove the recorder whatever its link.
    virtual device::Status delete_device(const std::string& mac) = 0;
    // RegisterEvents: events read from the recorder with the key and model.
    virtual device::Status register_events(const std::string& device_key,
                                           const std::vector<device::UsbEvent>& events, int32_t model_code) = 0;
};

}  // namespace vurnal::handlers
