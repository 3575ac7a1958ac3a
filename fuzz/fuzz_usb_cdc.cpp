// Frames, event records and the memory-card file of a current recorder over its serial port.
#include "usb_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vurnal::fuzz::quiet_logs();
    vurnal::fuzz::fast_usb_timings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vurnal::fuzz::Input in(data, size);
    vurnal::fuzz::StreamPort port(in);
    vurnal::fuzz::run_usb_session(vurnal::device::UsbTransport::cdc(port));
    return 0;
}
