#pragma once
// The worker thread that serves the older recorders attached as HID devices.
#include "common/channel.h"
#include "device/commands.h"
#include "device/hid_discovery.h"
#include "device/ui_post.h"

#include <thread>

namespace vurnal::device {

struct LpcWorkerArgs {
    Receiver<LpcCommand> commands;
    HidEnvironment env;
    UsbPoster poster;
};

// Thread body; returns after Stop (or a stop request of its thread). A closed
// channel leaves it running its idle work.
void usb_lpc_worker(LpcWorkerArgs args, std::stop_token stop = {});
// The thread; destroying it asks the loop to stop and joins it.
std::jthread start_usb_lpc_worker(LpcWorkerArgs args);

// One event-memory chunk of an older recorder.
Result<ChunkRead> hid_event_chunk(HidDevice& dev, uint32_t address, uint32_t length);

}  // namespace vurnal::device
