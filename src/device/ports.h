#pragma once
// Commands the USB side sends to other workers; the application wires them
// to the database worker's and the update thread's channels.
#include "device/result.h"

#include <string>

namespace vurnal::device {

class UsbDbPort {
public:
    virtual ~UsbDbPort() = default;
    // Each returns an error text when the command could not be sent.
    virtual Status merge_usb_ota_identity(const std::string& old_key, const std::string& new_mac, int32_t model_code,
                                          int32_t firmware_number, const std::string& firmware_text) = 0;
    virtual Status delete_device_if_unused(const std::string& key) = 0;
    virtual Status update_alias(const std::string& key, const std::string& alias) = 0;
};

class UsbUpdatePort {
public:
    virtual ~UsbUpdatePort() = default;
    // CheckDeviceFirmware; a failed send is dropped by the caller.
    virtual Status check_device_firmware(const std::string& key, int32_t model_code, int32_t firmware_number) = 0;
};

}  // namespace vurnal::device
