#pragma once
// SNTP client: one 48-byte request and reply over UDP per server address.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/clock.h"
#include "device/time/mono_clock.h"
#include "device/time/reference_time.h"
#include "device/result.h"

namespace vurnal::device {

struct Ipv4Endpoint {
    uint32_t address = 0;  // host byte order
    uint16_t port = 0;
    std::string text() const;
};

class NtpSocket {
public:
    virtual ~NtpSocket() = default;
    virtual std::optional<Error> send(std::span<const uint8_t> data) = 0;
    virtual Result<std::vector<uint8_t>> receive(std::size_t max_bytes) = 0;
};

// Name lookup and sockets; production uses the system resolver and UDP.
class NtpNetwork {
public:
    virtual ~NtpNetwork() = default;
    // Blocking lookup; IPv4 addresses only, in the resolver's order.
    virtual Result<std::vector<Ipv4Endpoint>> resolve(const std::string& host, uint16_t port);
    // A UDP socket bound to 0.0.0.0:0, connected to `to`, with both timeouts set.
    virtual Result<std::unique_ptr<NtpSocket>> open(const Ipv4Endpoint& to, std::chrono::milliseconds timeout);
};

struct NtpClientOptions {
    std::string host = kNtpServerHost;
    uint16_t port = kNtpPort;
    std::chrono::milliseconds lookup_timeout{2000};
    std::chrono::milliseconds io_timeout{2000};
    std::shared_ptr<NtpNetwork> network = std::make_shared<NtpNetwork>();
    std::shared_ptr<const MonotonicClock> mono;  // process clock when empty
    std::shared_ptr<const Clock> wall;           // process clock when empty
};

class NtpClient {
public:
    explicit NtpClient(NtpClientOptions options = {});
    // Never fails: any failure ends in a computer-clock reference. Stores the
    // result in latest_reference() and logs one line.
    ReferenceTime query();
    // The attempt without the fallback (exposed for tests).
    Result<ReferenceTime> query_ntp();

private:
    Result<ReferenceTime> exchange(const Ipv4Endpoint& to);
    NtpClientOptions opt_;
    std::shared_ptr<std::atomic<bool>> lookup_pending_;
};

// Queries the program's NTP server with the process clocks.
ReferenceTime query_ntp_time();

}  // namespace vurnal::device
