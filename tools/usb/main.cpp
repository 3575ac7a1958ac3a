// Recorder simulator on a pseudo-terminal, for runs of the program by hand:
//   vurnal-recorder-sim [--mac AA:BB:CC:DD:EE:FF] [--events N]
// It prints the port path; start the program with VURNAL_DEV_CDC_PORTS set to it.
#include "pty_recorder.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {
volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
    auto model = std::make_shared<vurnal::sim::RecorderModel>();
    int events = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--events") == 0) events = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--mac") == 0) {
            unsigned b[6];
            if (std::sscanf(argv[i + 1], "%x:%x:%x:%x:%x:%x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) == 6)
                model->set_mac({uint8_t(b[0]), uint8_t(b[1]), uint8_t(b[2]), uint8_t(b[3]), uint8_t(b[4]), uint8_t(b[5])});
        }
    }
    for (int i = 0; i < events; ++i)
        model->put_event(uint32_t(i) * 16, {0xFE, 0, 0, 8, 1, 12, 25, 0x12, 0x34, 0x56, 0x78, uint8_t(i), 0, 0, 1, 0});
    model->set_slot(0, "Hala");
    model->set_csv("id;time\n1;2025-12-01 08:00\n");
    vurnal::sim::PtyRecorder pty(model);
    if (!pty.ok()) {
        std::fprintf(stderr, "openpty failed\n");
        return 1;
    }
    std::printf("%s\n", pty.path().c_str());
    std::fflush(stdout);
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    return 0;
}
