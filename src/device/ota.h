#pragma once
// Firmware transfer to a current recorder over its serial port.
#include "device/frames.h"
#include "device/transport.h"

#include <functional>
#include <vector>

namespace vurnal::device {

Frame ota_start_frame(uint32_t size);
// size / 62 + 1 frames of 64 bytes; the last carries the remainder (possibly 0 bytes).
std::vector<uint8_t> build_ota_frames(std::span<const uint8_t> image);

// Announces the image, waits for the recorder's consent and streams the frames.
// The error text is what follows "Blad podczas aktualizacji: ".
Status transfer_firmware_cdc(SerialPort& port, std::span<const uint8_t> image,
                             const std::function<void(int percent)>& progress);

}  // namespace vurnal::device
