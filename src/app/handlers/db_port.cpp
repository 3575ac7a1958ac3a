/*
 * Ports that only write one info line for each command and then report success. The line names the
 * command, its arguments, and the missing database worker or update thread. Because these methods
 * never return an error, callers carry on as they would after a queued command and log no send
 * failure of their own. Nothing is stored or sent.
 */
#include "db_port.h"

#include "common/log.h"

namespace vurnal::handlers {

using device::ok_status;
using device::Status;

Status LoggingDeviceDbPort::merge_usb_ota_identity(const std::string& old_key, const std::string& new_mac,
                                                   int32_t model_code, int32_t firmware_number,
                                                   const std::string& firmware_text) {
    vurnal::log::get()->info("MergeUsbOtaIdentity {} -> {} (model {}, firmware {} {}) not stored: no database worker",
                             old_key, new_mac, model_code, firmware_number, firmware_text);
    // Success is returned although nothing was kept, so the caller's USB flow continues unchanged.
    return ok_status();
}

Status LoggingDeviceDbPort::delete_device_if_unused(const std::string& key) {
    vurnal::log::get()->info("DeleteDeviceIfUnused {} not sent: no database worker", key);
    return ok_status();
}

Status LoggingDeviceDbPort::update_alias(const std::string& key, const std::string& alias) {
    vurnal::log::get()->info("UpdateAlias {} '{}' not stored: no database worker", key, alias);
    return ok_status();
}

Status LoggingDeviceDbPort::insert_mac(const std::string& mac, int32_t model_code, int32_t connection) {
    vurnal::log::get()->info("InsertMac {} (model {}, connection {}) not stored: no database worker", mac, model_code,
                             connection);
    return ok_status();
}

Status LoggingDeviceDbPort::delete_device(const std::string& mac) {
    vurnal::log::get()->info("DeleteDevice {} not sent: no database worker", mac);
    return ok_status();
}

Status LoggingDeviceDbPort::register_events(const std::string& device_key,
                                            const std::vector<device::UsbEvent>& events, int32_t model_code) {
    // Only the number of events is logged, not their contents.
    vurnal::log::get()->info("RegisterEvents {} (model {}, {} events) not stored: no database worker", device_key,
                             model_code, events.size());
    return ok_status();
}

// The firmware check follows the same pattern: it is logged and reported as success, so a missing
// update thread never counts as an error to the caller.
Status LoggingUpdatePort::check_device_firmware(const std::string& key, int32_t model_code, int32_t firmware_number) {
    vurnal::log::get()->info("CheckDeviceFirmware {} (model {}, firmware {}) not sent: no update thread", key,
                             model_code, firmware_number);
    return ok_status();
}

}  // namespace vurnal::handlers
