// Serves the computer's UTC time as an NTP server on 127.0.0.1.
// Usage: vurnal-ntp-sim [port]   (default 12300)
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "ntp_sim.h"

int main(int argc, char** argv) {
    const int port = argc > 1 ? std::atoi(argv[1]) : 12300;
    vurnal::tools::NtpSimServer server(static_cast<uint16_t>(port));
    std::printf("NTP simulator on 127.0.0.1:%u\n", server.port());
    std::fflush(stdout);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    int sig = 0;
    sigwait(&set, &sig);
    return 0;
}
