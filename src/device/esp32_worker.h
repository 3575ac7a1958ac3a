#pragma once
// The worker thread that owns every current recorder's serial port.
#include "common/channel.h"
#include "device/cdc_discovery.h"
#include "device/commands.h"
#include "device/events.h"
#include "device/ui_post.h"

#include <thread>

namespace vurnal::device {

struct Esp32WorkerArgs {
    Receiver<UsbCommand> commands;
    Sender<UsbCommand> self;  // for the delayed Wi-Fi status checks
    CdcEnvironment env;
    UsbPoster poster;
};

// Thread body; returns after Stop (or a stop request of its thread). A closed
// channel leaves it running its idle work.
void usb_esp32_worker(Esp32WorkerArgs args, std::stop_token stop = {});
// The thread; destroying it asks the loop to stop and joins it.
std::jthread start_usb_esp32_worker(Esp32WorkerArgs args);

// The short register read of the clock and battery commands: the 64-byte answer.
Result<Frame> cdc_read_register(SerialPort& port, uint8_t offset, uint8_t count);
// One event-memory chunk of a current recorder: the answer's data bytes.
Result<ChunkRead> cdc_event_chunk(SerialPort& port, uint32_t address, uint32_t length);

}  // namespace vurnal::device
