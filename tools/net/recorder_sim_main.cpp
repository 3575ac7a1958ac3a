// Runs one loopback recorder on 127.0.0.1 until it gets SIGINT or SIGTERM.
#include "recorder_sim.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

int main() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    // Blocked before the simulator starts its threads, so they inherit the mask and sigwait alone
    // receives the signals.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    vurnal::sim::NetworkRecorderModel model;
    for (uint32_t i = 0; i < 450; ++i)
        model.events.push_back({i, "00000000" + std::to_string(10 + i % 90), 2025, 1, 2, 3, 4, 5, 1 + int(i % 4), 254});
    model.networks = {{"Biuro", -40}, {"Magazyn", -70}};
    vurnal::sim::RecorderSim sim(model);
    std::printf("recorder %s on 127.0.0.1:%d\n", model.id.c_str(), sim.port());
    std::fflush(stdout);
    int sig = 0;
    // Blocks until SIGINT or SIGTERM; sim's destructor then stops the server.
    sigwait(&set, &sig);
    return 0;
}
