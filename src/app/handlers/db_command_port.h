#pragma once
// The device side's database commands sent to the database worker.
#include "common/channel.h"
#include "db/commands.h"
#include "db_port.h"

namespace vurnal::handlers {

// A failed send is not logged here: it returns the channel's error text, and
// the caller logs "Błąd wysyłania <its name for the command>: <error>" once.
class DbCommandDevicePort final : public DeviceDbPort {
public:
    explicit DbCommandDevicePort(Sender<db::DbCommand> sender) : sender_(std::move(sender)) {}

    device::Status merge_usb_ota_identity(const std::string& old_key, const std::string& new_mac, int32_t model_code,
                                          int32_t firmware_number, const std::string& firmware_text) override;
    device::Status delete_device_if_unused(const std::string& key) override;
    device::Status update_alias(const std::string& key, const std::string& alias) override;
    device::Status insert_mac(const std::string& mac, int32_t model_code, int32_t connection) override;
    device::Status delete_device(const std::string& mac) override;
    device::Status register_events(const std::string& device_key,
                                   const std::vector<device::UsbEvent>& events, int32_t model_code) override;

private:
    device::Status send(db::DbCommand command);
    Sender<db::DbCommand> sender_;
};

// Sends one command; false (after the "Błąd wysyłania" line) when the worker is gone.
bool send_db_command(const Sender<db::DbCommand>& sender, db::DbCommand command);

}  // namespace vurnal::handlers
