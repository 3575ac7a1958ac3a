#pragma once
// Waits and deadlines of the USB exchanges. Production keeps the defaults;
// tests shorten them so that silent-recorder paths finish quickly.
#include <chrono>

namespace vurnal::device {

using Ms = std::chrono::milliseconds;
using SteadyTime = std::chrono::steady_clock::time_point;

struct UsbTimings {
    Ms answer_deadline{10000};     // one exchange
    Ms erase_deadline{2000};
    Ms hid_event_deadline{5000};   // event memory chunk, older recorders
    Ms cdc_event_deadline{5000};   // event memory chunk, current recorders
    Ms hid_single_read{1000};
    Ms port_read_timeout{1000};
    Ms ota_start_timeout{10000};
    Ms retry_pause{500};           // before the second attempt of cmd_transceive
    Ms write_pause_unit{150};      // CDC write attempt i waits i x this
    Ms chunk_retry_pause{200};
    Ms hid_probe_settle{500};
    Ms hid_open_settle{200};
    Ms cdc_probe_settle{1000};
    Ms ota_start_pause{500};
    Ms ota_block_pause{20};
    // Idle work of the USB workers; between passes they sleep on their channel.
    Ms hid_scan_every{3000};        // HID discovery, older recorders
    Ms hid_poll_every{1000};        // card register of one older recorder
    Ms cdc_scan_every{3000};        // CDC discovery
    Ms cdc_scan_restart_every{500}; // CDC discovery while a recorder restarts after an update
    Ms ota_watch_every{500};        // restart watch after an update over USB
    Ms cdc_poll_every{1000};        // card register of every current recorder
    Ms wifi_checks[3] = {Ms{3000}, Ms{7000}, Ms{13000}};  // status checks after a Wi-Fi save
};

// Process-wide timings; tests may change them before starting a worker.
UsbTimings& usb_timings();

void sleep_for(Ms d);

}  // namespace vurnal::device
