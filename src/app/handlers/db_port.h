#pragma once
// The database commands the device handlers and the USB side send. The
// database worker wires these to its command channel; until it does, the
// logging stand-in only writes them to the log.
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

// Logs every command at level Info and reports it sent.
class LoggingDeviceDbPort final : public DeviceDbPort {
public:
    device::Status merge_usb_ota_identity(const std::string& old_key, const std::string& new_mac, int32_t model_code,
                                          int32_t firmware_number, const std::string& firmware_text) override;
    device::Status delete_device_if_unused(const std::string& key) override;
    device::Status update_alias(const std::string& key, const std::string& alias) override;
    device::Status insert_mac(const std::string& mac, int32_t model_code, int32_t connection) override;
    device::Status delete_device(const std::string& mac) override;
    device::Status register_events(const std::string& device_key,
                                   const std::vector<device::UsbEvent>& events, int32_t model_code) override;
};

// CheckDeviceFirmware to the update thread, logged until that thread is wired.
class LoggingUpdatePort final : public device::UsbUpdatePort {
public:
    device::Status check_device_firmware(const std::string& key, int32_t model_code, int32_t firmware_number) override;
};

}  // namespace vurnal::handlers
