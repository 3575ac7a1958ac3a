/*
 * Turns the device side's database operations into db::DbCommand values and puts them on the
 * database worker's channel. send_db_command logs a failed send itself and returns a bool. Each
 * DbCommandDevicePort method builds one command and passes it to the private send, which returns
 * the channel's error text as a Status for the caller to log.
 */
#include "db_command_port.h"

#include "common/log.h"

namespace vurnal::handlers {

bool send_db_command(const Sender<db::DbCommand>& sender, db::DbCommand command) {
    // The name is read before the command is moved into the channel, because the moved-from value
    // can no longer give it.
    const std::string name = db::command_name(command);
    // A send result that tests false means the command was queued, so that case is the success
    // path.
    if (!sender.send(std::move(command))) return true;
    vurnal::log::get()->error("Błąd wysyłania {}: {}", name, kChannelClosedText);
    return false;
}

// The caller logs a failure once, under the name its own rules give the send.
device::Status DbCommandDevicePort::send(db::DbCommand command) {
    if (!sender_.send(std::move(command))) return device::ok_status();
    return device::err(kChannelClosedText);
}

device::Status DbCommandDevicePort::merge_usb_ota_identity(const std::string& old_key, const std::string& new_mac,
                                                           int32_t model_code, int32_t firmware_number,
                                                           const std::string& firmware_text) {
    // The braces follow the command's member order, not the parameter order, so model and firmware
    // come before the keys.
    return send(db::MergeUsbOtaIdentity{model_code, firmware_number, old_key, new_mac, firmware_text});
}

device::Status DbCommandDevicePort::delete_device_if_unused(const std::string& key) {
    return send(db::DeleteDeviceIfUnused{key});
}

device::Status DbCommandDevicePort::update_alias(const std::string& key, const std::string& alias) {
    return send(db::UpdateAlias{key, alias});
}

device::Status DbCommandDevicePort::insert_mac(const std::string& mac, int32_t model_code, int32_t connection) {
    return send(db::InsertMac{model_code, connection, mac});
}

device::Status DbCommandDevicePort::delete_device(const std::string& mac) { return send(db::DeleteDevice{mac}); }

device::Status DbCommandDevicePort::register_events(const std::string& device_key,
                                                    const std::vector<device::UsbEvent>& events, int32_t model_code) {
    // The entries start empty and are filled below, one per USB event.
    db::RegisterEvents c{model_code, {}, device_key};
    c.entries.reserve(events.size());
    for (const auto& e : events) c.entries.push_back({e.datetime, e.event_type, e.kind, e.rfid});
    return send(std::move(c));
}

}  // namespace vurnal::handlers
