#pragma once
// Who a recorder is: key, model, firmware, alias, and the card waiting in it.
#include "device/frames.h"
#include "device/transport.h"

#include <optional>
#include <string>
#include <utility>

namespace vurnal::device {

using IdentityBlock = std::array<uint8_t, 16>;

struct ModelAndFirmware {
    std::optional<int> model_code;
    int firmware_number = 0;
};

struct FirmwareVersion {
    int number = 0;
    std::string text;
};

// MAC text of a current recorder, model text of an older one, or nothing.
std::optional<std::string> read_mac(const UsbTransport& t);
std::optional<ModelAndFirmware> get_model_and_firmware(const UsbTransport& t);
std::optional<FirmwareVersion> get_firmware_version(const UsbTransport& t);
std::optional<std::string> read_alias_usb(const UsbTransport& t);
// The 16-byte block at register 0x00; a pending card is cleared in the recorder.
Result<IdentityBlock> read_registers(const UsbTransport& t);
Status reset_last_rfid(HidDevice& dev);
Status reset_last_rfid_cdc(SerialPort& port);

}  // namespace vurnal::device
