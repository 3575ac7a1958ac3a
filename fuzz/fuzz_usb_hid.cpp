// Frames and event records of an older recorder over HID.
#include "usb_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vurnal::fuzz::quiet_logs();
    vurnal::fuzz::fast_usb_timings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vurnal::fuzz::Input in(data, size);
    vurnal::fuzz::StreamHid dev(in);
    vurnal::fuzz::run_usb_session(vurnal::device::UsbTransport::hid(dev));
    return 0;
}
