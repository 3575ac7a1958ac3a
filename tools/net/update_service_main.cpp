// Runs the loopback update service on 127.0.0.1 over HTTPS until SIGINT or
// SIGTERM. Usage: vurnal_update_service_sim FOLDER
// Serves FOLDER/manifest.json as /manifest.json and every other file of FOLDER
// under its name; the CA file to trust is written into FOLDER and named on stdout.
#include "test_ca.h"
#include "update_service_sim.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    const std::filesystem::path folder = argv[1];
    vurnal::sim::TestCa ca(folder, {"localhost"});
    vurnal::sim::UpdateServiceSim service(ca.server_context());
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        if (!e.is_regular_file() || e.path() == ca.ca_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        if (e.path().filename() == "manifest.json")
            service.set_manifest(ss.str());
        else
            service.set_file("/" + e.path().filename().string(), ss.str());
    }
    std::printf("update service on https://localhost:%d (trust %s)\n", service.port(), ca.ca_file().c_str());
    std::fflush(stdout);
    int sig = 0;
    sigwait(&set, &sig);
    return 0;
}
