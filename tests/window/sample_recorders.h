#pragma once
// Recorder rows the window tests show on the devices page.
#include "device_info_model.h"

namespace sample_recorders {

// A current recorder on USB, its clock, memory card and battery read.
inline vurnal::device::DeviceInfo usb_recorder() {
    vurnal::device::DeviceInfo usb;
    usb.id = "A4:CF:12:0B:3E:01";
    usb.alias = "Hala 2";
    usb.usb_link_kind = 2;
    usb.model_code = 563;
    usb.usb_connected = true;
    usb.firmware_number = 13;
    usb.current_version_str = "1.0.13";
    usb.available_firmware_number = 13;
    usb.clock_text = "03-03-2025   07:00:05";
    usb.time_sync_mode = 1;
    usb.sd_status = 1;
    usb.battery_text = "2.805 V";
    return usb;
}

}  // namespace sample_recorders
