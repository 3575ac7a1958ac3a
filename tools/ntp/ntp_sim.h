#pragma once
// Loopback NTP server for tests and runs by hand: answers client requests on
// 127.0.0.1 with replies built by a replaceable responder.
#include <arpa/inet.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace vurnal::tools {

using NtpUtc = std::chrono::sys_time<std::chrono::nanoseconds>;

// 8-byte NTP timestamp (era 0 or 1, whichever holds the instant).
std::array<uint8_t, 8> to_ntp_timestamp(NtpUtc t);

// A well-formed server reply (version 4, mode 4, stratum 2) to `request`,
// echoing its transmit field, with receive = transmit = `now`.
std::vector<uint8_t> good_ntp_reply(std::span<const uint8_t> request, NtpUtc now);

class NtpSimServer {
public:
    // Returns the reply datagram, or nullopt to stay silent.
    using Responder = std::function<std::optional<std::vector<uint8_t>>(std::span<const uint8_t> request)>;

    explicit NtpSimServer(uint16_t port = 0);  // 0: any free port
    ~NtpSimServer();
    NtpSimServer(const NtpSimServer&) = delete;
    NtpSimServer& operator=(const NtpSimServer&) = delete;

    uint16_t port() const { return port_; }
    void set_responder(Responder r);
    int requests() const { return requests_.load(); }

private:
    void run();
    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::mutex mutex_;
    Responder responder_;
    std::thread thread_;
};

}  // namespace vurnal::tools
